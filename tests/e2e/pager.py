#!/usr/bin/env python3
"""A stand-in for less: it saves the terminal's modes a moment after it
starts, turns echo off, reads its input to the end, then puts back the modes
it saved, as a pager does when it quits."""
import sys
import termios
import time

time.sleep(0.3)  # less saves the modes once it has started up
with open("/dev/tty", "rb+", buffering=0) as tty:
    saved = termios.tcgetattr(tty)
    quiet = termios.tcgetattr(tty)
    quiet[3] &= ~(termios.ECHO | termios.ICANON)
    termios.tcsetattr(tty, termios.TCSANOW, quiet)
    frames = sys.stdin.buffer.read().count(b" ------- ")
    termios.tcsetattr(tty, termios.TCSANOW, saved)
    tty.write(b"pager read %d frames\n" % frames)
