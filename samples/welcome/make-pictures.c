/* Writes the sample's pictures: the backgrounds, and for the catalogue page a picture map
 * (JPEG), a button and its lit rollover (BMP), an animated GIF and a small GIF tile. Run once;
 * the files are kept beside the manifest:
 *   cc make-pictures.c -ljpeg -lgif -lm -o /tmp/mp && /tmp/mp  */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <gif_lib.h>

#include <jpeglib.h>

/* Each pixel's three RGB bytes come from the pixel callback, and the picture is written one
   scanline at a time as a JPEG at quality 82; a file that cannot be opened ends the program. */
static void Write(const char* name, int w, int h, void (*pixel)(int, int, unsigned char*)) {
    FILE* f = fopen(name, "wb");
    if (!f) { perror(name); exit(1); }
    struct jpeg_compress_struct c;
    struct jpeg_error_mgr e;
    /* The error manager has to be in place before jpeg_create_compress; the standard one ends the
       program on a library error. */
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    /* jpeg_set_defaults reads the colour space and the number of components, so both are set
       before it. */
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 82, TRUE);
    jpeg_start_compress(&c, TRUE);
    /* One row buffer of 3 bytes per pixel is reused for every scanline. */
    unsigned char* row = malloc((size_t)w * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) pixel(x, y, row + 3 * x);
        JSAMPROW r = row;
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    free(row);
    fclose(f);
}

/* Warm paper with a faint diamond lattice; seamless at 64 x 64. */
static void Paper(int x, int y, unsigned char* p) {
    /* dx and dy are distances from the centre of each 64-pixel cell, so dx + dy == 32 traces a
       diamond through the cell's edge midpoints, darkened by 14 where it is within 1. Example:
       x=0, y=32 gives dx=32, dy=0 and a sum of 32, so that pixel is on the line. Because x % 64
       repeats, the tile is seamless. */
    int dx = abs((x % 64) - 32), dy = abs((y % 64) - 32);
    int line = abs(dx + dy - 32) < 2 ? 14 : 0;
    /* Fixed noise from 0 to 4 that varies from pixel to pixel; x and y are never negative, so the
       remainder is never negative either. */
    int grain = ((x * 7 + y * 13) ^ (x * y)) % 5;
    p[0] = (unsigned char)(250 - line - grain);
    p[1] = (unsigned char)(244 - line - grain);
    p[2] = (unsigned char)(228 - line / 2 - grain);
}

/* A soft blue sky with a pale sun, drawn once behind the whole window. */
static void Sky(int x, int y, unsigned char* p) {
    /* t grows from 0 at the top row to just under 1 at the bottom one; d is the distance from the
       sun's centre at (640, 90). */
    double t = y / 600.0;
    double d = hypot(x - 640.0, y - 90.0);
    /* The sun is full strength within 60 pixels and fades linearly to nothing at 140; at d=100 it
       is 0.5. */
    double sun = d < 60 ? 1.0 : (d < 140 ? (140 - d) / 80.0 : 0.0);
    /* fmin caps each channel before the cast. Example: at the top row inside the sun, red is 200 +
       55 = 255. */
    p[0] = (unsigned char)fmin(255, 200 - 60 * t + 55 * sun);
    p[1] = (unsigned char)fmin(255, 222 - 40 * t + 33 * sun);
    p[2] = (unsigned char)fmin(255, 250 - 10 * t);
}

/* The 300-pixel width is split into three 100-pixel panels, each a flat colour with a white shape:
   a circle of radius 26 centred at (50, 50), a 50 x 40 rectangle, and a triangle. */
static void MapPixel(int x, int y, unsigned char* p) {
    static const unsigned char panels[3][3] = {{192, 57, 43}, {39, 174, 96}, {41, 128, 185}};
    const int panel = x / 100, lx = x % 100;
    int white = 0;
    if (panel == 0) white = (lx - 50) * (lx - 50) + (y - 50) * (y - 50) < 26 * 26;
    if (panel == 1) white = lx >= 25 && lx < 75 && y >= 30 && y < 70;
    /* The triangle's apex is at y=22, and its half-width grows by 28/54 of a pixel per row. At
       y=75 the half-width must be below 53 * 28 / 54, about 27.5. */
    if (panel == 2) white = y >= 22 && y < 76 && abs(lx - 50) * 54 < (y - 22) * 28;
    for (int c = 0; c < 3; ++c) p[c] = white ? 255 : panels[panel][c];
}

/* Stores the low n bytes of v at offset at, least significant byte first, as the BMP headers need. */
static void Put(unsigned char* b, int at, unsigned v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = (unsigned char)(v >> (8 * i));
}

/* A 24-bit button: an outer colour with a lighter face inset by 4 pixels. */
static void WriteButton(const char* name, const unsigned char outer[3], const unsigned char face[3]) {
    /* Rows are padded to a multiple of 4 bytes; 120 * 3 = 360 needs no padding, so size = 54 + 360
       * 36 = 13014. The 54 bytes are the 14-byte file header and the 40-byte info header. */
    const int w = 120, h = 36, row = (w * 3 + 3) & ~3, size = 54 + row * h;
    /* calloc leaves every header field that is not set (compression, image size, resolution,
       palette counts) at 0. */
    unsigned char* b = calloc((size_t)size, 1);
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, (unsigned)size, 4);
    Put(b, 10, 54, 4);
    Put(b, 14, 40, 4);
    Put(b, 18, (unsigned)w, 4);
    /* A positive height means the rows are stored bottom-up, which is why the pixel loop writes
       row h - 1 - y. */
    Put(b, 22, (unsigned)h, 4);
    Put(b, 26, 1, 2);
    /* The image has one plane and 24 bits per pixel, with no palette. */
    Put(b, 28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int inside = x >= 4 && x < w - 4 && y >= 4 && y < h - 4;
            const unsigned char* c = inside ? face : outer;
            unsigned char* p = b + 54 + (h - 1 - y) * row + 3 * x; /* bottom-up, BGR */
            p[0] = c[2];
            p[1] = c[1];
            p[2] = c[0];
        }
    FILE* f = fopen(name, "wb");
    if (!f) { perror(name); exit(1); }
    fwrite(b, 1, (size_t)size, f);
    fclose(f);
    free(b);
}

static void Check(int ok, const char* what) {
    if (!ok) { fprintf(stderr, "giflib: %s failed\n", what); exit(1); }
}

/* Writes a GIF of `frames` frames of w x h, each filled by pixel(frame, x, y) with palette
 * indexes; delay in hundredths; loop forever when animated. */
static void WriteGif(const char* name, int w, int h, int frames, int delay, GifColorType* colours, int count,
                     int (*pixel)(int, int, int)) {
    int error = 0;
    GifFileType* g = EGifOpenFileName(name, false, &error);
    Check(g != NULL, "open");
    ColorMapObject* map = GifMakeMapObject(count, colours);
    /* Selects GIF89, which the extension blocks below need. */
    EGifSetGifVersion(g, true);
    /* The global colour map uses a colour resolution of 8 and background index 0. */
    Check(EGifPutScreenDesc(g, w, h, 8, 0, map) == GIF_OK, "screen");
    if (frames > 1) {
        /* The NETSCAPE2.0 application block with sub-block 1 and a little-endian loop count of 0
           asks viewers to loop forever. */
        unsigned char loop[3] = {1, 0, 0};
        Check(EGifPutExtensionLeader(g, APPLICATION_EXT_FUNC_CODE) == GIF_OK, "leader");
        Check(EGifPutExtensionBlock(g, 11, "NETSCAPE2.0") == GIF_OK, "app");
        Check(EGifPutExtensionBlock(g, 3, loop) == GIF_OK, "loop");
        Check(EGifPutExtensionTrailer(g) == GIF_OK, "trailer");
    }
    GifByteType* line = malloc((size_t)w);
    for (int f = 0; f < frames; ++f) {
        if (frames > 1) {
            /* The delay is stored little-endian in hundredths of a second; the transparency flag
               stays clear, so the final index byte is ignored. */
            unsigned char gce[4] = {0x04 /* disposal: none */, (unsigned char)(delay & 0xFF),
                                    (unsigned char)(delay >> 8), 0};
            Check(EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, gce) == GIF_OK, "gce");
        }
        /* Each frame covers the whole screen, is not interlaced and uses the global colour map. */
        Check(EGifPutImageDesc(g, 0, 0, w, h, false, NULL) == GIF_OK, "image");
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) line[x] = (GifByteType)pixel(f, x, y);
            Check(EGifPutLine(g, line, w) == GIF_OK, "line");
        }
    }
    free(line);
    GifFreeMapObject(map);
    Check(EGifCloseFile(g, &error) == GIF_OK, "close");
}

/* A dot of radius 6 (squared distance under 36) circles at radius 15 around (24, 24), moving 45
   degrees per frame, so 8 frames make one turn; frame 0 puts it at (39, 24). A hub of radius 3 at
   the centre uses index 2. */
static int SpinnerPixel(int frame, int x, int y) {
    const double a = frame * 3.14159265 / 4;
    const double cx = 24 + 15 * cos(a), cy = 24 + 15 * sin(a);
    const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    if (d < 36) return 1;
    return (x - 24) * (x - 24) + (y - 24) * (y - 24) < 9 ? 2 : 0;
}

static int TilePixel(int frame, int x, int y) {
    (void)frame;
    /* A checkerboard of 8-pixel squares; the 16 x 16 tile holds 2 x 2 squares and repeats
       seamlessly. */
    return ((x / 8) + (y / 8)) % 2;
}

/* Every file is written to the current directory. */
int main(void) {
    Write("paper.jpg", 64, 64, Paper);
    Write("sky.jpg", 800, 600, Sky);
    Write("catalogue-map.jpg", 300, 100, MapPixel);
    const unsigned char slate[3] = {52, 73, 94}, grey[3] = {149, 165, 166};
    const unsigned char orange[3] = {230, 126, 34}, cream[3] = {249, 231, 159};
    WriteButton("button.bmp", slate, grey);
    WriteButton("button-lit.bmp", orange, cream);
    GifColorType spinner[4] = {{255, 255, 255}, {142, 68, 173}, {52, 73, 94}, {0, 0, 0}};
    /* 8 frames of 10 hundredths each make one turn of the spinner every 0.8 seconds. */
    WriteGif("spinner.gif", 48, 48, 8, 10, spinner, 4, SpinnerPixel);
    GifColorType tile[2] = {{245, 203, 167}, {253, 235, 208}};
    WriteGif("tile.gif", 16, 16, 1, 0, tile, 2, TilePixel);
    return 0;
}
