#!/usr/bin/env python3
"""Writes the tiny picture fixtures of the imaging tests into fixtures/.

BMP, PCX, ICO, WMF and EMF files are written here byte by byte, so that every
variant the decoders read is present; JPEG, PNG, GIF and TIFF files are made
by ImageMagick's convert from the same small source pictures. The tests
compare each decode with ImageMagick's (and the metafiles with the command
line converters), so these files need no stored reference.

    tests/imaging/make_fixtures.py        # rewrites fixtures/
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "fixtures")
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"

W, H = 13, 9  # odd sizes: row padding and partial bytes matter


def rgb_at(x, y):
    return (x * 19 % 256, y * 28 % 256, (x * y * 7 + 40) % 256)


def alpha_at(x, y):
    return 255 if x < 4 else (x * 20 + y * 9) % 256


PALETTE16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
             (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
             (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
PALETTE256 = [((i * 37) % 256, (i * 91) % 256, (255 - i) % 256) for i in range(256)]


def index16(x, y):
    return (x + 3 * y) % 16


def index256(x, y):
    return (x * 17 + y * 29) % 256


def index2(x, y):
    return (x + y) % 3 == 0 and 1 or 0


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- BMP

def bmp_rows(w, h, bits, pixel, top_down):
    """Packed rows (each padded to 4 bytes), bottom-up unless top_down."""
    rows = []
    for y in range(h):
        row = bytearray()
        if bits <= 8:
            acc, n = 0, 0
            for x in range(w):
                acc = acc << bits | pixel(x, y)
                n += bits
                if n == 8:
                    row.append(acc)
                    acc, n = 0, 0
            if n:
                row.append(acc << (8 - n))
        else:
            for x in range(w):
                row += pixel(x, y)
        while len(row) % 4:
            row.append(0)
        rows.append(bytes(row))
    if not top_down:
        rows.reverse()
    return b"".join(rows)


def bmp_file(info, palette, pixels):
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels


def info40(w, h, bits, compression=0, colours=0, size=40, masks=b""):
    head = struct.pack("<IiiHHIIiiII", size, w, h, 1, bits, compression, 0, 2835, 2835, colours, 0)
    head += masks
    return head + bytes(size - len(head)) if len(head) < size else head


def pal(colours, entry=4):
    return b"".join(bytes((b, g, r) + ((0,) if entry == 4 else ())) for r, g, b in colours)


def rle8(w, h, index):
    out = bytearray()
    for y in range(h):  # bottom-up
        row = [index(x, h - 1 - y) for x in range(w)]
        if y == 2:  # a delta move: skip three pixels right and one row up
            out += bytes((3, row[0], 0, 2, 3, 1))
            out += bytes((0, 0))
            continue
        x = 0
        while x < w:
            run = 1
            while x + run < w and row[x + run] == row[x] and run < 255:
                run += 1
            if run >= 2:
                out += bytes((run, row[x]))
                x += run
                continue
            lit = 1
            while x + lit < w and (x + lit + 1 >= w or row[x + lit] != row[x + lit + 1]) and lit < 255:
                lit += 1
            if lit >= 3:
                out += bytes((0, lit)) + bytes(row[x:x + lit]) + (b"\0" if lit % 2 else b"")
            else:
                for k in range(lit):
                    out += bytes((1, row[x + k]))
            x += lit
        out += bytes((0, 0))
    out += bytes((0, 1))
    return bytes(out)


def rle4(w, h, index):
    out = bytearray()
    for y in range(h):
        row = [index(x, h - 1 - y) for x in range(w)]
        x = 0
        while x < w:
            if x + 4 <= w and y % 2 == 0:  # an absolute stretch of four
                nibbles = row[x:x + 4]
                out += bytes((0, 4, nibbles[0] << 4 | nibbles[1], nibbles[2] << 4 | nibbles[3]))
                x += 4
            else:  # a run of two alternating colours
                n = min(3, w - x)
                second = row[x + 1] if n > 1 else 0
                out += bytes((n, row[x] << 4 | second))
                # the run repeats the pair: only exact when the third equals the first
                if n == 3:
                    row[x + 2] = row[x]
                x += n
        out += bytes((0, 0))
    out += bytes((0, 1))
    return bytes(out)


def make_bmps():
    def c24(x, y):
        r, g, b = rgb_at(x, y)
        return bytes((b, g, r))

    write("bmp_1.bmp", bmp_file(info40(W, H, 1, colours=2), pal([(10, 20, 30), (240, 200, 100)]),
                                bmp_rows(W, H, 1, index2, False)))
    write("bmp_4.bmp", bmp_file(info40(W, H, 4), pal(PALETTE16), bmp_rows(W, H, 4, index16, False)))
    write("bmp_8.bmp", bmp_file(info40(W, H, 8), pal(PALETTE256), bmp_rows(W, H, 8, index256, False)))
    write("bmp_8_os2.bmp", bmp_file(struct.pack("<IHHHH", 12, W, H, 1, 8), pal(PALETTE256, 3),
                                    bmp_rows(W, H, 8, index256, False)))
    write("bmp_rle8.bmp", bmp_file(info40(W, H, 8, compression=1), pal(PALETTE256), rle8(W, H, index256)))
    write("bmp_rle4.bmp", bmp_file(info40(W, H, 4, compression=2), pal(PALETTE16), rle4(W, H, index16)))
    write("bmp_24.bmp", bmp_file(info40(W, H, 24), b"", bmp_rows(W, H, 24, c24, False)))
    write("bmp_24_topdown.bmp", bmp_file(info40(W, -H, 24), b"", bmp_rows(W, H, 24, c24, True)))

    def c555(x, y):
        r, g, b = rgb_at(x, y)
        return struct.pack("<H", (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)

    def c565(x, y):
        r, g, b = rgb_at(x, y)
        return struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | b >> 3)

    write("bmp_16_555.bmp", bmp_file(info40(W, H, 16), b"", bmp_rows(W, H, 16, c555, False)))
    masks565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    write("bmp_16_565.bmp", bmp_file(info40(W, H, 16, compression=3) + masks565, b"",
                                     bmp_rows(W, H, 16, c565, False)))

    def c32(x, y):
        r, g, b = rgb_at(x, y)
        return bytes((b, g, r, 0))

    def c32a(x, y):
        r, g, b = rgb_at(x, y)
        return bytes((b, g, r, alpha_at(x, y)))

    write("bmp_32.bmp", bmp_file(info40(W, H, 32), b"", bmp_rows(W, H, 32, c32, False)))
    v5masks = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    v5 = info40(W, H, 32, compression=3, size=124, masks=v5masks + b"BGRs")
    write("bmp_32_alpha.bmp", bmp_file(v5, b"", bmp_rows(W, H, 32, c32a, False)))


# ---------------------------------------------------------------- PCX

def pcx_encode(line):
    out = bytearray()
    i = 0
    while i < len(line):
        run = 1
        while i + run < len(line) and line[i + run] == line[i] and run < 63:
            run += 1
        if run > 1 or line[i] >= 0xC0:
            out += bytes((0xC0 | run, line[i]))
        else:
            out.append(line[i])
        i += run
    return bytes(out)


def pcx_file(w, h, bits, planes, scanline, header_palette=PALETTE16, tail=b""):
    bpl = (w * bits + 7) // 8
    bpl += bpl % 2
    head = struct.pack("<BBBBHHHHHH", 10, 5, 1, bits, 0, 0, w - 1, h - 1, 72, 72)
    head += b"".join(bytes(c) for c in header_palette[:16]).ljust(48, b"\0")
    head += struct.pack("<BBHHHH", 0, planes, bpl, 1, 0, 0).ljust(128 - 64, b"\0")
    body = b"".join(pcx_encode(scanline(y, bpl)) for y in range(h))
    return head + body + tail


def pack_bits(values, bits, bpl):
    out = bytearray()
    acc, n = 0, 0
    for v in values:
        acc = acc << bits | v
        n += bits
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out).ljust(bpl, b"\0")


def make_pcxs():
    write("pcx_1.pcx", pcx_file(W, H, 1, 1, lambda y, bpl: pack_bits([index2(x, y) for x in range(W)], 1, bpl),
                                header_palette=[(0, 0, 0), (255, 255, 255)] + PALETTE16[2:]))

    def planar4(y, bpl):
        return b"".join(pack_bits([index16(x, y) >> p & 1 for x in range(W)], 1, bpl) for p in range(4))

    write("pcx_4_planar.pcx", pcx_file(W, H, 1, 4, planar4))
    write("pcx_8.pcx", pcx_file(W, H, 8, 1, lambda y, bpl: bytes(index256(x, y) for x in range(W)).ljust(bpl, b"\0"),
                                tail=b"\x0c" + b"".join(bytes(c) for c in PALETTE256)))

    def planes24(y, bpl):
        return b"".join(bytes(rgb_at(x, y)[c] for x in range(W)).ljust(bpl, b"\0") for c in range(3))

    write("pcx_24.pcx", pcx_file(W, H, 8, 3, planes24))


# ---------------------------------------------------------------- ICO

def ico_dib(w, h, bits, pixel, mask, palette=b""):
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    return info + palette + bmp_rows(w, h, bits, pixel, False) + bmp_rows(w, h, 1, mask, False)


def ico_file(images):
    """images: (width, height, bits, data)"""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for w, h, bits, data in images:
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, bits, len(data), offset + len(blobs))
        blobs += data
    return head + entries + blobs


def make_icos(png_bytes):
    def ring(x, y):
        return 1 if (x - 7) ** 2 + (y - 7) ** 2 > 40 else 0

    small = ico_dib(16, 16, 8, index256, ring, pal(PALETTE256))

    def c32(x, y):
        r, g, b = rgb_at(x % W, y % H)
        return bytes((b, g, r, (x * 8 + y * 3) % 256))

    big = ico_dib(24, 24, 32, c32, lambda x, y: 0)
    write("ico_largest_32.ico", ico_file([(16, 16, 8, small), (24, 24, 32, big)]))

    def c24(x, y):
        r, g, b = rgb_at(x % W, y % H)
        return bytes((b, g, r))

    write("ico_mask_24.ico", ico_file([(16, 16, 24, ico_dib(16, 16, 24, c24, ring))]))
    tiny = ico_dib(8, 8, 8, index256, ring, pal(PALETTE256))
    write("ico_png.ico", ico_file([(8, 8, 8, tiny), (W, H, 32, png_bytes)]))


# ---------------------------------------------------------------- WMF, EMF

def wmf_record(function, *words):
    return struct.pack("<IH", 3 + len(words), function) + struct.pack("<%dH" % len(words), *words)


def colorref(r, g, b):
    v = r | g << 8 | b << 16
    return [v & 0xFFFF, v >> 16]


def make_wmf():
    records = [
        wmf_record(0x020B, 0, 0),          # SetWindowOrg y, x
        wmf_record(0x020C, 480, 960),      # SetWindowExt y, x
        wmf_record(0x02FC, 0, *colorref(200, 30, 40), 0),   # CreateBrushIndirect (object 0)
        wmf_record(0x012D, 0),             # SelectObject
        wmf_record(0x02FA, 0, 30, 0, *colorref(0, 0, 160)),  # CreatePenIndirect (object 1)
        wmf_record(0x012D, 1),
        wmf_record(0x041B, 400, 500, 60, 60),   # Rectangle bottom, right, top, left
        wmf_record(0x01F0, 0),             # DeleteObject: the brush slot is free again
        wmf_record(0x02FC, 0, *colorref(20, 180, 60), 0),
        wmf_record(0x012D, 0),
        wmf_record(0x0418, 460, 920, 120, 560),  # Ellipse
        wmf_record(0x0324, 3, 100, 460, 300, 200, 480, 460),  # Polygon
        wmf_record(0x0000),
    ]
    body_words = 9 + sum(len(r) for r in records) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, body_words, 2, max(len(r) for r in records) // 2, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 960, 480, 1440, 0)
    checksum = 0
    for i in range(10):
        checksum ^= struct.unpack_from("<H", placeable, 2 * i)[0]
    write("wmf_shapes.wmf", placeable + struct.pack("<H", checksum) + header + b"".join(records))


def make_wmf_with_bitmap():
    """A rectangle and a 4 x 3 bitmap stretched over part of it (StretchDIB)."""
    w, h = 4, 3
    dib = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, 0, 0, 0, 0, 0)
    dib += bmp_rows(w, h, 24, lambda x, y: bytes((x * 60, y * 100, 200 - x * 40)), False)
    words = list(struct.unpack("<%dH" % (len(dib) // 2), dib))
    records = [
        wmf_record(0x020B, 0, 0),
        wmf_record(0x020C, 480, 960),
        wmf_record(0x02FC, 0, *colorref(240, 220, 120), 0),
        wmf_record(0x012D, 0),
        wmf_record(0x041B, 480, 960, 0, 0),
        # StretchDIB: SRCCOPY, DIB colours, source h, w, y, x, destination h, w, y, x
        wmf_record(0x0F43, 0x0020, 0x00CC, 0, h, w, 0, 0, 300, 600, 90, 180, *words),
        wmf_record(0x0000),
    ]
    body_words = 9 + sum(len(r) for r in records) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, body_words, 1, max(len(r) for r in records) // 2, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 960, 480, 1440, 0)
    checksum = 0
    for i in range(10):
        checksum ^= struct.unpack_from("<H", placeable, 2 * i)[0]
    write("wmf_bitmap.wmf", placeable + struct.pack("<H", checksum) + header + b"".join(records))


def emf_record(kind, payload):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def make_emf():
    records = [
        emf_record(39, struct.pack("<IIII", 1, 0, 40 | 30 << 8 | 200 << 16, 0)),  # CreateBrushIndirect
        emf_record(37, struct.pack("<I", 1)),                                      # SelectObject
        emf_record(38, struct.pack("<IIiiI", 2, 0, 2, 0, 160 << 16)),              # CreatePen
        emf_record(37, struct.pack("<I", 2)),
        emf_record(43, struct.pack("<iiii", 4, 4, 34, 28)),                        # Rectangle
        emf_record(39, struct.pack("<IIII", 3, 0, 20 | 180 << 8 | 60 << 16, 0)),
        emf_record(37, struct.pack("<I", 3)),
        emf_record(42, struct.pack("<iiii", 36, 6, 60, 30)),                       # Ellipse
        emf_record(86, struct.pack("<iiiiI", 8, 12, 30, 30, 3) + struct.pack("<6h", 8, 30, 20, 12, 30, 30)),
        emf_record(14, struct.pack("<III", 0, 16, 20)),                            # EOF
    ]
    total = 88 + sum(len(r) for r in records)
    header = struct.pack("<II", 1, 88)
    header += struct.pack("<iiii", 0, 0, 63, 31)            # bounds, device units
    header += struct.pack("<iiii", 0, 0, 1693, 847)         # frame, 0.01 mm (64 x 32 at 96 dpi)
    header += struct.pack("<IIIIHHIII", 0x464D4520, 0x10000, total, len(records) + 1, 4, 0, 0, 0, 0)
    header += struct.pack("<iiii", 1024, 768, 271, 203)     # reference device: pixels, millimetres
    assert len(header) == 88
    write("emf_shapes.emf", header + b"".join(records))


# ---------------------------------------------------------------- ImageMagick-made

def pam(path, with_alpha):
    depth = 4 if with_alpha else 3
    data = bytearray()
    for y in range(H):
        for x in range(W):
            data += bytes(rgb_at(x, y))
            if with_alpha:
                data.append(alpha_at(x, y))
    tupl = "RGB_ALPHA" if with_alpha else "RGB"
    with open(path, "wb") as f:
        f.write(("P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL 255\nTUPLTYPE %s\nENDHDR\n" %
                 (W, H, depth, tupl)).encode() + bytes(data))


def without_adobe_marker(jpeg):
    """The same JPEG without its APP14 segment: CMYK read as plain inks."""
    out, i = jpeg[:2], 2
    while i + 4 <= len(jpeg) and jpeg[i] == 0xFF and jpeg[i + 1] != 0xDA:
        length = struct.unpack_from(">H", jpeg, i + 2)[0]
        if jpeg[i + 1] != 0xEE:
            out += jpeg[i:i + 2 + length]
        i += 2 + length
    return out + jpeg[i:]


def im(*args):
    subprocess.run([CONVERT, *args], check=True)


def make_with_imagemagick(tmp):
    rgb = os.path.join(tmp, "rgb.pam")
    rgba = os.path.join(tmp, "rgba.pam")
    pam(rgb, False)
    pam(rgba, True)
    o = lambda name: os.path.join(OUT, name)
    big = os.path.join(tmp, "big.png")
    im("-size", "64x48", "gradient:red-blue", "-swirl", "90", big)
    # JPEG
    im(rgb, "-quality", "92", "-strip", o("jpeg_rgb.jpg"))
    im(rgb, "-colorspace", "Gray", "-quality", "92", "-strip", o("jpeg_gray.jpg"))
    im(rgb, "-colorspace", "CMYK", "-quality", "92", "-strip", o("jpeg_cmyk_adobe.jpg"))
    with open(o("jpeg_cmyk_adobe.jpg"), "rb") as f:
        write("jpeg_cmyk_plain.jpg", without_adobe_marker(f.read()))
    im(rgb, "-interlace", "Plane", "-quality", "92", "-strip", o("jpeg_progressive.jpg"))
    im(big, "-quality", "90", "-strip", o("jpeg_64x48.jpg"))
    # PNG
    im(rgb, "-strip", "PNG24:" + o("png_rgb.png"))
    im(rgba, "-strip", "PNG32:" + o("png_rgba.png"))
    im(rgba, "-channel", "A", "-threshold", "50%", "+channel", "-colors", "12", "-strip",
       "PNG8:" + o("png_palette_trns.png"))
    im(rgba, "-colorspace", "Gray", "-strip", "-define", "png:color-type=4", o("png_gray_alpha.png"))
    im(rgb, "-colorspace", "Gray", "-strip", "-depth", "2", o("png_gray_2bit.png"))
    im(rgb, "-depth", "16", "-evaluate", "multiply", "0.9", "-strip", "PNG48:" + o("png_16bit.png"))
    im(rgba, "-interlace", "PNG", "-strip", "PNG32:" + o("png_interlaced.png"))
    # GIF
    im(rgb, "-colors", "32", o("gif_static.gif"))
    frame1 = os.path.join(tmp, "f1.png")
    frame2 = os.path.join(tmp, "f2.png")
    frame3 = os.path.join(tmp, "f3.png")
    im("-size", "12x10", "xc:navy", "-fill", "yellow", "-draw", "rectangle 2,2 5,5", frame1)
    im("-size", "6x4", "xc:red", "-fill", "none", "-draw", "color 0,0 point", "-alpha", "on",
       "-fill", "rgba(0,0,0,0)", "-draw", "rectangle 0,0 1,1", frame2)
    im("-size", "4x4", "xc:lime", frame3)
    im("-dispose", "none", "-delay", "10", frame1,
       "-dispose", "background", "-delay", "20", "-page", "+5+3", frame2,
       "-dispose", "previous", "-delay", "30", "-page", "+1+6", frame3,
       "-loop", "2", o("gif_anim.gif"))
    # TIFF
    im(rgb, "-compress", "None", o("tiff_strips_none.tif"))
    im(rgb, "-compress", "LZW", o("tiff_lzw.tif"))
    im(rgb, "-compress", "Zip", o("tiff_deflate.tif"))
    im(rgb, "-compress", "RLE", o("tiff_packbits.tif"))
    im(big, "-compress", "LZW", "-define", "tiff:tile-geometry=16x16", o("tiff_tiled.tif"))
    im(rgba, "-compress", "LZW", o("tiff_alpha.tif"))
    im(rgb, "-colorspace", "Gray", "-compress", "Zip", o("tiff_gray.tif"))
    im(rgb, "-compress", "JPEG", "-quality", "92", o("tiff_jpeg.tif"))
    # PNG for the icon
    png = os.path.join(tmp, "icon.png")
    im(rgba, "-strip", png)
    with open(png, "rb") as f:
        return f.read()


def main():
    if shutil.which(CONVERT) is None:
        sys.exit("ImageMagick's convert is needed (scripts/install-deps.sh installs it)")
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        png = make_with_imagemagick(tmp)
    make_bmps()
    make_pcxs()
    make_icos(png)
    make_wmf()
    make_wmf_with_bitmap()
    make_emf()


if __name__ == "__main__":
    main()
