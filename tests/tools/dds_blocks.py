"""Random 4x4 blocks for the block-compressed formats, steered so that every decoding path is met:
both BC1 colour modes (and equal endpoints), both BC4 alpha modes, every BC6H and BC7 mode."""

# BC6H modes: the 2-bit ones (0b00, 0b01) and the 5-bit ones that are not reserved.
_BC6H_MODES = ((0b00, 2), (0b01, 2)) + tuple(
    (m, 5) for m in (0b00010, 0b00110, 0b01010, 0b01110, 0b10010, 0b10110, 0b11010, 0b11110, 0b00011, 0b00111,
                     0b01011, 0b01111))


def _Bc1Colour(rng, index):
    block = bytearray(rng.getrandbits(8) for _ in range(8))
    c0 = block[0] | block[1] << 8
    c1 = block[2] | block[3] << 8
    kind = index % 4
    if kind == 0 and c0 <= c1:  # four colours
        c0, c1 = max(c0, c1) | 1, min(c0, c1) & ~1
    elif kind == 1 and c0 > c1:  # three colours and transparent black
        c0, c1 = c1, c0
    elif kind == 2:  # equal endpoints: three-colour mode with one colour
        c1 = c0
    block[0:4] = bytes((c0 & 0xFF, c0 >> 8, c1 & 0xFF, c1 >> 8))
    return bytes(block)


def _Bc4(rng, index):
    block = bytearray(rng.getrandbits(8) for _ in range(8))
    a0, a1 = block[0], block[1]
    if index % 2 == 0 and a0 <= a1:  # eight interpolated values
        a0, a1 = max(a0, a1), min(a0, a1)
        if a0 == a1:
            a1 = (a0 - 1) & 0xFF if a0 else 1
            a0, a1 = max(a0, a1), min(a0, a1)
    elif index % 2 == 1 and a0 > a1:  # six values, 0 and 255
        a0, a1 = a1, a0
    block[0], block[1] = a0, a1
    return bytes(block)


def _Bc4Signed(rng, index):
    # Signed endpoints compare as signed bytes; the extremes -128 and -127 both turn up.
    block = bytearray(_Bc4(rng, index))
    if index % 5 == 0:
        block[0 if index % 2 else 1] = 0x80
    return bytes(block)


def _Bc6h(rng, index):
    value = rng.getrandbits(128)
    mode, width = _BC6H_MODES[index % len(_BC6H_MODES)]
    value = (value >> width << width) | mode
    return value.to_bytes(16, "little")


def _Bc7(rng, index):
    mode = index % 8
    value = rng.getrandbits(128)
    value = (value >> (mode + 1) << (mode + 1)) | (1 << mode)
    return value.to_bytes(16, "little")


def Block(family, rng, index):
    if family == "bc1":
        return _Bc1Colour(rng, index)
    if family == "bc2":
        return bytes(rng.getrandbits(8) for _ in range(8)) + _Bc1Colour(rng, index)
    if family == "bc3":
        return _Bc4(rng, index) + _Bc1Colour(rng, index)
    if family == "bc4u":
        return _Bc4(rng, index)
    if family == "bc4s":
        return _Bc4Signed(rng, index)
    if family == "bc5u":
        return _Bc4(rng, index) + _Bc4(rng, index + 1)
    if family == "bc5s":
        return _Bc4Signed(rng, index) + _Bc4Signed(rng, index + 1)
    if family in ("bc6hu", "bc6hs"):
        return _Bc6h(rng, index)
    if family == "bc7":
        return _Bc7(rng, index)
    raise ValueError(family)


BLOCK_BYTES = {"bc1": 8, "bc4u": 8, "bc4s": 8}


def BlockBytes(family):
    return BLOCK_BYTES.get(family, 16)


def Blocks(family, rng, width, height):
    across = (width + 3) // 4
    down = (height + 3) // 4
    return b"".join(Block(family, rng, i) for i in range(across * down))
