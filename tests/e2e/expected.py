"""What the program must show, worked out independently of its code."""


def gray(i):
    return i ^ (i >> 1)


def place_of(position):
    """The place on the line of a position written ring 1 first ("0110100"):
    the number whose reflected Gray code it is, ring 1 as the lowest bit."""
    code = sum(1 << c for c, digit in enumerate(position) if digit == "1")
    return next(i for i in range(1 << len(position)) if gray(i) == code)


def walk_frames(start, goal):
    """The frames of the shortest way between two positions: the Gray codes
    of the places between theirs, one move per step."""
    rings = len(start)
    a, b = place_of(start), place_of(goal)
    indices = list(range(a, b + 1)) if a <= b else list(range(a, b - 1, -1))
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


def run_frames(rings=7, up=False):
    """The frames of a full run: taking all off walks the line from the
    all-on position down to place 0, putting all on walks it up."""
    on, off = "1" * rings, "0" * rings
    return walk_frames(off, on) if up else walk_frames(on, off)


def take_off_frames(rings=7):
    return run_frames(rings)


def moves(count):
    return "%d move%s" % (count, "" if count == 1 else "s")


def ruler(rings):
    """The rings' numbers under their columns: a line of tens from ten rings on, then the units."""
    units = "".join(str(ring % 10) for ring in range(1, rings + 1)) + "\n"
    if rings < 10:
        return units
    return "".join(str(ring // 10) if ring >= 10 else " " for ring in range(1, rings + 1)) + "\n" + units


def with_ruler(frame, rings):
    """A frame with the ruler under its two rows, before the empty line that ends it."""
    return frame[:-1] + ruler(rings).encode() + b"\n"


def start_frame(start, total, note=""):
    top = "".join("O" if digit == "1" else " " for digit in start)
    bottom = "".join(" " if digit == "1" else "O" for digit in start)
    return ("000 ------- start -------\n\n%s\n%s\n%s\nstart, %s to go   %sany key: first move   q: quit\n"
            % (top, bottom, ruler(len(start)), moves(total), note)).encode()


def end_words(frame):
    """What the last frame says of where the rings have come, from its two rows."""
    top, bottom = frame.decode().split("\n")[2:4]
    return "all off" if "O" not in top else "all on" if "O" not in bottom else "goal reached"


def step_frame(frame, rings, number, total):
    guide = "move %d of %d" % (number, total) + (
        "   any key: next   b: back   q: quit" if number < total
        else "   %s: the end of the way   any key: done   b: back" % end_words(frame))
    return with_ruler(frame, rings) + (guide + "\n").encode()


def step_frames(start, frames):
    """The frames of a run step by step at a terminal: the start first, as
    frame 000, a ruler under the rows of each, and under that the line that
    says how far along it is."""
    total = len(frames)
    return [start_frame(start, total)] + [step_frame(frame, len(start), number, total)
                                          for number, frame in enumerate(frames, start=1)]


def double_walk_frames(start, goal):
    """The frames of the shortest way when rings 1 and 2 may also move
    together, found by a breadth-first search from the goal over the rule as
    a person states it; the way is unique, so each step has one move that
    brings the goal one nearer."""
    rings = len(start)

    def code(position):
        return sum(1 << c for c, digit in enumerate(position) if digit == "1")

    def moves(on):
        for ring in range(1, rings + 1):
            below = on & ((1 << (ring - 2)) - 1) if ring > 2 else 0
            if ring == 1 or ((on >> (ring - 2)) & 1 and below == 0):
                yield 1 << (ring - 1)
        if rings >= 2 and (on & 1) == ((on >> 1) & 1):
            yield 3

    distance = {code(goal): 0}
    frontier = [code(goal)]
    while frontier:
        following = []
        for on in frontier:
            for changed in moves(on):
                if on ^ changed not in distance:
                    distance[on ^ changed] = distance[on] + 1
                    following.append(on ^ changed)
        frontier = following
    frames = []
    at = code(start)
    while at != code(goal):
        nearer = [changed for changed in moves(at) if distance[at ^ changed] == distance[at] - 1]
        assert len(nearer) == 1, "two shortest ways from %s" % bin(at)
        changed = nearer[0]
        at ^= changed
        on = [(at >> c) & 1 for c in range(rings)]
        top = "".join("O" if on[c] else "v" if changed >> c & 1 else " " for c in range(rings))
        bottom = "".join(("^" if changed >> c & 1 else " ") if on[c] else "O" for c in range(rings))
        name = "1+2" if changed == 3 else str(changed.bit_length())
        header = "%03d ------- %s %s -------" % (len(frames) + 1, name, "Up  " if at & changed else "Down")
        frames.append(("%s\n\n%s\n%s\n\n" % (header, top, bottom)).encode())
    return frames
