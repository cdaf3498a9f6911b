#!/usr/bin/env python3
"""Makes a hostile screen saver by hand: the runtime program, crafted blocks,
a crafted package INI and the trailer, as an attacker would write them.

Usage: hostile_saver.py CASE TEMPLATE OUTPUT

Every block is made here at run time; nothing is stored in the repository.
"""
import struct
import sys
import zlib

CRLF = "\r\n"


def bmp(width, height, color=(40, 90, 200)):
    """A plain 24-bit bitmap file."""
    stride = (width * 3 + 3) & ~3
    row = bytes(color[::-1]) * width + b"\0" * (stride - width * 3)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def bmp_rle8_bomb(width, height):
    """An RLE8 bitmap whose few hundred kilobytes claim width x height pixels."""
    line = b""
    left = width
    while left:
        n = min(255, left)
        line += bytes([n, 1])
        left -= n
    line += b"\0\0"
    data = line * height + b"\0\1"
    palette = b"\0\0\0\0" + b"\xff\xff\xff\0"
    off = 54 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", off + len(data), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 2835, 2835, 2, 0)
    return header + info + palette + data


def tga_rle_bomb(width, height):
    """A run-length TGA that claims width x height pixels."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, width, height, 24, 0x20)
    packet = b"\xff\x20\x80\xc0"  # 128 pixels of one colour
    return header + packet * (width * height // 128)


def svg_of_rects(count):
    """An SVG drawing of count small rectangles."""
    rect = b"<rect x='1' y='1' width='2' height='2' fill='#c04020'/>"
    return b"<svg xmlns='http://www.w3.org/2000/svg' width='640' height='480'>" + rect * count + b"</svg>"


def svg_of_large_paths(count, side):
    """An SVG drawing within the element limit whose every element covers
    most of a large picture half transparently: slow to render."""
    out = b"<svg xmlns='http://www.w3.org/2000/svg' width='%d' height='%d'>" % (side, side)
    for i in range(count):
        out += b"<path d='M%d,0 C 10,20 30,40 %d,%d Z' fill='#%06x' opacity='0.5'/>" % (
            i % side, (i * 7) % side, side, (i * 37) % 0xFFFFFF)
    return out + b"</svg>"


def svgz_bomb(inflated):
    """A gzip stream (an .svgz file) of a few kilobytes that inflates to
    inflated bytes of blanks after an opening tag. Flushed pieces of deflate
    output stand alone, so one piece is made and repeated; the trailer's
    checksum is not the true one, which only a reader that got to the end
    could notice."""
    piece = 1 << 20
    co = zlib.compressobj(9, zlib.DEFLATED, -15)
    head = co.compress(b"<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>") + co.flush(zlib.Z_FULL_FLUSH)
    body = co.compress(b" " * piece) + co.flush(zlib.Z_FULL_FLUSH)
    tail = co.compress(b"</svg>") + co.flush()
    return (b"\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff" + head + body * (inflated // piece) + tail +
            struct.pack("<II", 0, inflated & 0xFFFFFFFF))


def hls_playlist():
    """A live-looking HLS playlist whose segments lie on a web server."""
    lines = ["#EXTM3U", "#EXT-X-VERSION:3", "#EXT-X-TARGETDURATION:2"]
    for i in range(50):
        lines += ["#EXTINF:2.0,", "http://127.0.0.1:9/segment%d.ts" % i]
    return ("\n".join(lines) + "\n").encode()


class Package:
    def __init__(self, template):
        with open(template, "rb") as f:
            self.data = bytearray(f.read())

    def block(self, raw=None, claimed=None, stream=None):
        """Appends a block; returns (FilePos, FileSize)."""
        if stream is None:
            stream = zlib.compress(raw, 6)
        n = len(raw) if claimed is None else claimed
        pos = len(self.data)
        self.data += struct.pack("<I", n) + stream
        return pos, 4 + len(stream)

    def zeros_block(self, n):
        """A block of n zero bytes. One fully flushed piece of deflate output
        does not depend on what came before, so it is made once and repeated."""
        piece = 1 << 20
        assert n % piece == 0
        co = zlib.compressobj(9, zlib.DEFLATED, -15)
        body = co.compress(b"\0" * piece) + co.flush(zlib.Z_FULL_FLUSH)
        tail = co.flush()
        adler = ((n % 65521) << 16) | 1
        stream = b"\x78\x9c" + body * (n // piece) + tail + struct.pack(">I", adler)
        return self.block(stream=stream, claimed=n)

    def finish(self, ini_text, output, ini_block=None):
        pos, size = ini_block if ini_block else self.block(ini_text.encode("latin-1"))
        self.data += struct.pack("<IIii", 0, 0, pos, size)
        with open(output, "wb") as f:
            f.write(self.data)


def ini(sections):
    out = ""
    for name, lines in sections:
        out += "[" + name + "]" + CRLF + "".join(l + CRLF for l in lines) + CRLF
    return out


def base_sections(pic_count, pics, extra_app=()):
    app = ["App=Quorvel Builder", "Ver=2.0", "PicCount=%d" % pic_count, "SndCount=0"] + list(extra_app)
    settings = ["IsUseSplash=0", "IsUsePreview=0", "IsSndMute=1"]
    return [("AppInfo", app), ("Settings", settings), ("Background", ["BgStyle=0", "BgSolidColor=00203040"])] + pics


def picture_section(n, ref, ext=".bmp", extra=()):
    return ("Pic%d" % n, ["MediaStyle=0", "PicFileName=" + ext, "FilePos=%d" % ref[0], "FileSize=%d" % ref[1],
                          "ShowInStyle=0", "ShowOutStyle=0", "IsPicFloat=0", "PicInterval=1"] + list(extra))


def make(case, template, output):
    p = Package(template)
    good = p.block(bmp(64, 48))
    pics = [picture_section(1, good)]
    app = []
    ini_block = None
    background = None
    if case == "pic-count":
        app_count = 2000000000
    else:
        app_count = 1
    if case == "snd-count":
        app = ["SndCount=2000000000"]
    elif case == "long-caption":
        pics.append(("Pic1Caption", ["W" * 254] * 300))
    elif case == "many-caption-lines":
        pics.append(("Pic1Caption", ["caption line %d" % i for i in range(20000)]))
    elif case == "huge-font":
        pics[0][1].extend(["CapFont_Height=-2000000000", "CapFont_Size=2000000000"])
        pics.append(("Pic1Caption", ["Hello"] * 40))
    elif case == "ini-bomb":
        # An INI that inflates to 250 MB.
        ini_block = p.zeros_block(250 << 20)
    elif case == "tga-bomb":
        ref = p.block(tga_rle_bomb(20000, 20000))
        pics = [picture_section(1, ref, ".tga"), picture_section(2, good)]
        app_count = 2
    elif case == "bmp-bomb":
        ref = p.block(bmp_rle8_bomb(16000, 16000))
        pics = [picture_section(1, ref, ".bmp"), picture_section(2, good)]
        app_count = 2
    elif case == "zeros-jpg":
        ref = p.zeros_block(1 << 30)
        pics = [picture_section(1, ref, ".jpg"), picture_section(2, good)]
        app_count = 2
    elif case == "sound-bomb":
        ref = p.zeros_block(3 << 30)
        app = ["SndCount=1"]
        pics.append(("Snd", ["SndFileName1=.wav", "FilePos1=%d" % ref[0], "FileSize1=%d" % ref[1]]))
    elif case == "numbers":
        pics[0][1].extend(["PicInterval=2147483647", "PicSize=2", "PicSizeHor=1e30", "PicSizeVer=1e30",
                           "ShowSpeed=2147483647", "FloatSpeed=-5", "IsPicFloat=1", "CapPos=8",
                           "CapPosHor=1e30", "CapPosVer=-1e30"])
        pics.append(("Pic1Caption", ["big"]))
    elif case == "control-chars":
        app = ["Author=\x1b]0;owned\x07\x1b[2J"]
        pics[0][1].append("CapFont_Name=\x1b[31mred")
    elif case == "shared-block":
        # One 64 KB block claiming 64 MB, named by 50 clips.
        ref = p.zeros_block(64 << 20)
        pics = [("Pic%d" % n, ["MediaStyle=1", "PicFileName=.mpg", "FilePos=%d" % ref[0], "FileSize=%d" % ref[1],
                               "ShowInStyle=0", "ShowOutStyle=0", "IsPicFloat=0", "PicInterval=1"])
                for n in range(1, 51)]
        app_count = 50
    elif case == "shared-sounds":
        # 2,000 sounds of one 512 KB block that no player can play, so that
        # the playlist moves on to the next at once.
        ref = p.block(bytes(range(256)) * 2048)
        app = ["SndCount=2000"]
        pics.append(("Snd", ["SndFileName%d=.mp3" % n for n in range(1, 2001)] +
                     ["FilePos%d=%d" % (n, ref[0]) for n in range(1, 2001)] +
                     ["FileSize%d=%d" % (n, ref[1]) for n in range(1, 2001)]))
    elif case == "bad-pattern":
        # The pattern's numbers do not parse: the background cannot be drawn.
        background = ["BgStyle=2", "BgPatternString=Hostile|zz,0,0,0,0,0,0"]
    elif case == "svg-elements":
        ref = p.block(svg_of_rects(300000))
        pics = [picture_section(1, ref, ".svg"), picture_section(2, good)]
        app_count = 2
    elif case == "svg-slow":
        ref = p.block(svg_of_large_paths(19000, 4000))
        pics = [picture_section(1, ref, ".svg"), picture_section(2, good)]
        app_count = 2
    elif case == "svgz-bomb":
        ref = p.block(svgz_bomb(1 << 30))
        pics = [picture_section(1, ref, ".svgz"), picture_section(2, good)]
        app_count = 2
    elif case == "hls-sound":
        ref = p.block(hls_playlist())
        app = ["SndCount=1"]
        pics.append(("Snd", ["SndFileName1=.mp3", "FilePos1=%d" % ref[0], "FileSize1=%d" % ref[1]]))
    elif case == "hls-clip":
        ref = p.block(hls_playlist())
        pics = [("Pic1", ["MediaStyle=1", "PicFileName=.mp4", "FilePos=%d" % ref[0], "FileSize=%d" % ref[1],
                          "ShowInStyle=0", "ShowOutStyle=0", "IsPicFloat=0", "PicInterval=1"]),
                picture_section(2, good)]
        app_count = 2
    elif case != "pic-count":
        raise SystemExit("unknown case " + case)
    sections = base_sections(app_count, pics)
    if case == "shared-sounds":
        sections[1] = ("Settings", ["IsUseSplash=0", "IsUsePreview=0", "IsSndPlayAll=1", "IsSndLoopOne=0"])
    if background:
        sections[2] = ("Background", background)
    # Later keys of the same name are ignored by the reader: put overrides first.
    for key in app:
        name = key.split("=")[0]
        sections[0] = ("AppInfo", [key] + [l for l in sections[0][1] if not l.startswith(name + "=")])
    p.finish(ini(sections), output, ini_block)


if __name__ == "__main__":
    make(*sys.argv[1:4])
