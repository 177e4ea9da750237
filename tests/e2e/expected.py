"""What the program must show, worked out independently of its code."""


def run_frames(rings=7, up=False):
    """The frames of a run, worked out from the reflected Gray code rather
    than the recursion: the puzzle's positions, ring 1 as the lowest bit, are
    the Gray codes of the numbers between 0 (all off) and the all-on
    position's index, and each step between two of them is one move. Taking
    all off walks that range down, putting all on walks it up."""
    def gray(i):
        return i ^ (i >> 1)

    top_index = 0
    while gray(top_index) != (1 << rings) - 1:
        top_index += 1
    indices = range(0, top_index + 1) if up else range(top_index, -1, -1)
    frames = []
    for step, (i, j) in enumerate(zip(indices, indices[1:]), start=1):
        before, after = gray(i), gray(j)
        col = (before ^ after).bit_length() - 1
        moved_up = (after >> col) & 1
        on = [(after >> c) & 1 for c in range(rings)]
        top = "".join("O" if on[c] else "v" if c == col else " " for c in range(rings))
        bottom = "".join(" " if on[c] else "O" for c in range(rings))
        if moved_up:
            bottom = bottom[:col] + "^" + bottom[col + 1:]
        header = "%03d ------- %d %s -------" % (step, col + 1, "Up  " if moved_up else "Down")
        frames.append(("%s\n\n%s\n%s\n\n" % (header, top, bottom)).encode())
    return frames


def take_off_frames(rings=7):
    return run_frames(rings)
