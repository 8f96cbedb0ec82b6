/*
 * Builds small picture files in memory for the picture tests and returns each one as a
 * std::string. JPEG goes through libjpeg into a memory buffer, GIF goes through giflib with a
 * write callback that appends to the string, and PNG goes through stb_image_write's callback
 * writer. BMP and ICO files are assembled by hand with the little-endian PutU16/PutU32 helpers.
 * The caller supplies pixel colours as a function of (x, y) or as one solid colour. An icon entry
 * either embeds ready-made PNG bytes or gets a DIB from IconDib.
 */
#include "PictureFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>
// stb_image_write is a header library, compiled here for the fixtures.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace morvell::test {
namespace {

// Appends the low 16 bits of v, low byte first: 0x1234 gives 0x34 then 0x12.
void PutU16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Little-endian 32-bit value made of two halves: 54 gives 36 00 00 00.
void PutU32(std::string& s, std::uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}

// giflib output callback. UserData is the std::string that MakeGif passed to EGifOpen. Returning
// length reports that every byte was written.
int WriteToString(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// GIF colour tables need a power-of-two size of at least 2, so the size is rounded up: 1 colour
// gives 2, 3 give 4 and 5 give 8. Unused entries stay value-initialised to zero. Empty input
// returns null, which means no table. The caller frees the result with GifFreeMapObject.
ColorMapObject* MakeMap(const std::vector<Rgb>& colours) {
    if (colours.empty()) return nullptr;
    int size = 2;
    while (size < static_cast<int>(colours.size())) size *= 2;
    std::vector<GifColorType> c(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < colours.size(); ++i) c[i] = {colours[i].r, colours[i].g, colours[i].b};
    return GifMakeMapObject(size, c.data());
}

// Turns giflib's error return into an exception that names the failing step.
void Check(int result, const char* what) {
    if (result == GIF_ERROR) throw std::runtime_error(what);
}

// DIB part of an icon image: header with doubled height, colour rows, AND mask, bottom-up.
std::string IconDib(const IconImage& im) {
    // 40-byte info header: header size, width, height, one plane and bit depth, followed by six
    // zero fields for compression, image size, both resolutions and both palette counts.
    std::string s;
    PutU32(s, 40);
    PutU32(s, static_cast<std::uint32_t>(im.width));
    PutU32(s, static_cast<std::uint32_t>(im.height * 2));
    PutU16(s, 1);
    PutU16(s, static_cast<unsigned>(im.bits));
    for (int i = 0; i < 6; ++i) PutU32(s, 0);
    // Only 24-bit (BGR) and 32-bit (BGR plus alpha) pixels are written.
    const int bpp = im.bits / 8;
    // Rows are padded to a multiple of 4 bytes. Width 5 at 24 bits is 15 bytes of pixels, and
    // (120+31)/32*4 gives a stride of 16.
    const int stride = ((im.width * im.bits + 31) / 32) * 4;
    // Rows are emitted from the bottom up, matching the positive height.
    for (int y = im.height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < im.width; ++x) {
            // Without a colour callback every pixel is the default Rgb{}.
            const Rgb c = im.colour ? im.colour(x, y) : Rgb{};
            row.push_back(static_cast<char>(c.b));
            row.push_back(static_cast<char>(c.g));
            row.push_back(static_cast<char>(c.r));
            // Every pixel shares the single alpha value of the image.
            if (bpp == 4) row.push_back(static_cast<char>(im.alpha));
        }
        row.resize(static_cast<std::size_t>(stride), '\0');
        s += row;
    }
    // The AND mask is 1 bit per pixel, padded to 4 bytes: width 2 gives 4 bytes and width 40 gives
    // 8.
    const int andStride = ((im.width + 31) / 32) * 4;
    for (int y = im.height - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(andStride), '\0');
        for (int x = 0; x < im.width; ++x)
            if (im.masked && im.masked(x, y)) row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        s += row;
    }
    return s;
}

} // namespace

// Encodes a w by h picture. kind selects grey, RGB or inverted-CMYK input, progressive switches to
// a progressive scan script, and quality is passed to libjpeg.
std::string MakeJpeg(int w, int h, const std::function<Rgb(int, int)>& colour, JpegKind kind, bool progressive,
                     int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates and grows the output buffer itself, and reports its address and size
    // through buffer and size.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    // Gray uses 1 component, AdobeCmyk uses 4 and everything else uses 3.
    cinfo.input_components = kind == JpegKind::Gray ? 1 : kind == JpegKind::AdobeCmyk ? 4 : 3;
    cinfo.in_color_space = kind == JpegKind::Gray ? JCS_GRAYSCALE : kind == JpegKind::AdobeCmyk ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set first.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Replaces the default sequential scans with a progressive script.
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // A single row buffer is refilled for each scanline.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(w * cinfo.input_components));
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < w; ++x) {
            const Rgb c = colour(x, y);
            JSAMPLE* p = &row[static_cast<std::size_t>(x * cinfo.input_components)];
            if (kind == JpegKind::Gray) {
                // Greyscale takes only the red channel of the colour.
                p[0] = c.r;
            } else if (kind == JpegKind::AdobeCmyk) {
                // Inverted CMYK with no black ink: stored value = 255 - ink = the RGB value.
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 255;
            } else {
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied out before the compressor is destroyed and the buffer is released with
    // free.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

std::string MakeGif(const GifSpec& gifShape) {
    std::string out;
    int error = 0;
    // The encoder writes through WriteToString straight into out.
    GifFileType* gif = EGifOpen(&out, WriteToString, &error);
    if (gif == nullptr) throw std::runtime_error("EGifOpen");
    // Requests GIF89a, the version that carries the extension blocks written below.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = MakeMap(gifShape.globalMap);
    // Without a global map the screen descriptor claims 8 bits of colour resolution.
    const int bits = global ? global->BitsPerPixel : 8;
    Check(EGifPutScreenDesc(gif, gifShape.width, gifShape.height, bits, 0, global), "screen");
    GifFreeMapObject(global);
    // A negative loopCount omits the NETSCAPE2.0 application extension. Otherwise the sub-block is
    // 1 followed by the count, low byte first: 300 gives 1, 44, 1.
    if (gifShape.loopCount >= 0) {
        Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), "leader");
        Check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), "app");
        const unsigned char loop[3] = {1, static_cast<unsigned char>(gifShape.loopCount & 0xFF),
                                       static_cast<unsigned char>(gifShape.loopCount >> 8)};
        Check(EGifPutExtensionBlock(gif, 3, loop), "loop");
        Check(EGifPutExtensionTrailer(gif), "trailer");
    }
    for (const GifFrameSpec& f : gifShape.frames) {
        // Every frame gets a graphic control extension, even when all of its values are defaults.
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = f.disposal;
        gcb.DelayTime = f.delayCs;
        // A negative index means no transparent colour.
        gcb.TransparentColor = f.transparentIndex < 0 ? NO_TRANSPARENT_COLOR : f.transparentIndex;
        GifByteType ext[4];
        const std::size_t len = EGifGCBToExtension(&gcb, ext);
        Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext), "gce");
        ColorMapObject* local = MakeMap(f.localMap);
        Check(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local), "image");
        GifFreeMapObject(local);
        std::vector<GifPixelType> line(static_cast<std::size_t>(f.width));
        auto putRow = [&](int y) {
            // indices is row-major and must hold at least width*height entries.
            for (int x = 0; x < f.width; ++x) line[static_cast<std::size_t>(x)] = f.indices[static_cast<std::size_t>(y * f.width + x)];
            Check(EGifPutLine(gif, line.data(), f.width), "line");
        };
        // Interlaced rows must be passed in GIF pass order. For height 5 the order is 0, 4, 2, 1,
        // 3.
        if (f.interlace) {
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < f.height; y += step[pass]) putRow(y);
        } else {
            for (int y = 0; y < f.height; ++y) putRow(y);
        }
    }
    // Closing writes the trailer and frees gif. Only after this is out complete.
    EGifCloseFile(gif, &error);
    return out;
}

// 24-bit or 32-bit bottom-up BMP. Pixel data starts after the 14-byte file header and the 40-byte
// info header, at offset 54.
std::string MakeBmp(int w, int h, const std::function<Rgb(int, int)>& colour, int bits, std::uint8_t alpha) {
    const int bpp = bits / 8;
    const int stride = ((w * bits + 31) / 32) * 4;
    std::string s = "BM";
    // File size is 54 plus stride*h. A 3x3 picture at 24 bits has stride 12 and size 90.
    PutU32(s, static_cast<std::uint32_t>(54 + stride * h));
    PutU32(s, 0);
    PutU32(s, 54);
    PutU32(s, 40);
    PutU32(s, static_cast<std::uint32_t>(w));
    // The height is positive, so rows are stored from the bottom up.
    PutU32(s, static_cast<std::uint32_t>(h));
    PutU16(s, 1);
    PutU16(s, static_cast<unsigned>(bits));
    for (int i = 0; i < 6; ++i) PutU32(s, 0);
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const Rgb c = colour(x, y);
            row.push_back(static_cast<char>(c.b));
            row.push_back(static_cast<char>(c.g));
            row.push_back(static_cast<char>(c.r));
            if (bpp == 4) row.push_back(static_cast<char>(alpha));
        }
        row.resize(static_cast<std::size_t>(stride), '\0');
        s += row;
    }
    return s;
}

std::string MakeIco(const std::vector<IconImage>& images) {
    std::vector<std::string> data;
    // PNG bytes are embedded unchanged; otherwise the image becomes a DIB.
    for (const IconImage& im : images) data.push_back(im.png.empty() ? IconDib(im) : im.png);
    std::string s;
    // Reserved 0, type 1, then the image count.
    PutU16(s, 0);
    PutU16(s, 1);
    PutU16(s, static_cast<unsigned>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte directory entry per image: two
    // images give offset 38.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // The size field is a single byte, so 256 or more is stored as 0.
        s.push_back(static_cast<char>(images[i].width >= 256 ? 0 : images[i].width));
        s.push_back(static_cast<char>(images[i].height >= 256 ? 0 : images[i].height));
        // Palette count 0 and reserved byte 0.
        s.push_back(0);
        s.push_back(0);
        PutU16(s, 1);
        PutU16(s, static_cast<unsigned>(images[i].bits));
        PutU32(s, static_cast<std::uint32_t>(data[i].size()));
        PutU32(s, offset);
        offset += static_cast<std::uint32_t>(data[i].size());
    }
    for (const std::string& d : data) s += d;
    return s;
}

// Solid colour RGBA PNG with a row stride of w*4 bytes.
std::string MakePng(int w, int h, Rgb colour, std::uint8_t alpha) {
    std::vector<unsigned char> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {colour.r, colour.g, colour.b, alpha});
    std::string out;
    // A captureless lambda converts to the plain function pointer that stb expects. The context
    // argument is out.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    stbi_write_png_to_func(append, &out, w, h, 4, px.data(), w * 4);
    return out;
}

} // namespace morvell::test
