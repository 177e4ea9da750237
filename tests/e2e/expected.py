"""What the program must show, worked out independently of its code."""


def take_off_frames(rings=7):
    """The frames of the take-all-off run, worked out from the reflected Gray
    code rather than the recursion: the puzzle's positions, ring 1 as the
    lowest bit, are the Gray codes of the numbers from the all-on position's
    index down to 0, and each step between two of them is one move."""
    def gray(i):
        return i ^ (i >> 1)

    index = 0
    while gray(index) != (1 << rings) - 1:
        index += 1
    frames = []
    for step, i in enumerate(range(index, 0, -1), start=1):
        before, after = gray(i), gray(i - 1)
        col = (before ^ after).bit_length() - 1
        up = (after >> col) & 1
        on = [(after >> c) & 1 for c in range(rings)]
        top = "".join("O" if on[c] else "v" if c == col else " " for c in range(rings))
        bottom = "".join(" " if on[c] else "O" for c in range(rings))
        if up:
            bottom = bottom[:col] + "^" + bottom[col + 1:]
        header = "%03d ------- %d %s -------" % (step, col + 1, "Up  " if up else "Down")
        frames.append(("%s\n\n%s\n%s\n\n" % (header, top, bottom)).encode())
    return frames
