/*
 * Paints the icon and the logo into two static pixel arrays and hands them out by id. The first
 * call of find_image draws both pictures; later calls only search the table. All drawing goes
 * through Canvas, whose put clips to the picture, and later shapes overwrite earlier ones, so the
 * order of the calls decides what is visible. Nothing is blended: alpha is stored as given.
 */
#include "resources/images.h"

#include <cstdlib>

namespace {

constexpr int ICON_SIZE = 32;
constexpr int LOGO_WIDTH = 192;
constexpr int LOGO_HEIGHT = 80;

// A view of pixels owned elsewhere; the array must hold width * height values, row by row.
struct Canvas {
    uint32_t* pixels;
    int width, height;

    void put(int x, int y, uint32_t c)
    {
        // Shapes may run over the edge, because pixels outside are dropped here.
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * width + x] = c;
    }
    void fill(int x, int y, int w, int h, uint32_t c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) put(i, j, c);
    }
    // A rectangle with corners cut round by radius r.
    void rounded(int x, int y, int w, int h, int r, uint32_t c)
    {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                // dx and dy count how far a pixel lies into a corner zone, from 1 at its inner
                // side to r at the edge, and are 0 between the zones. With r = 4, pixel (1, 1)
                // gives 9 + 9 = 18 > 16 and is cut, while (1, 2) gives 9 + 4 = 13 and stays.
                const int dx = i < r ? r - i : (i >= w - r ? i - (w - r - 1) : 0);
                const int dy = j < r ? r - j : (j >= h - r ? j - (h - r - 1) : 0);
                if (dx * dx + dy * dy <= r * r) put(x + i, y + j, c);
            }
    }
    void disc(int cx, int cy, int r, uint32_t c)
    {
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i)
                if (i * i + j * j <= r * r) put(cx + i, cy + j, c);
    }
};

// A pocket handheld seen from the front, drawn into a w x h box at (x, y) in units
// of `u` pixels (the icon uses u = 1, the logo u = 2).
void draw_handheld(Canvas& c, int x, int y, int u)
{
    const uint32_t body = 0xFF2B3A67, edge = 0xFF1A2240, screen_frame = 0xFF101420;
    c.rounded(x, y, 24 * u, 30 * u, 4 * u, edge);
    c.rounded(x + u, y + u, 22 * u, 28 * u, 3 * u, body);
    c.fill(x + 3 * u, y + 3 * u, 18 * u, 14 * u, screen_frame);
    // The screen: a small landscape in the console's colours.
    for (int j = 0; j < 12 * u; ++j)
        for (int i = 0; i < 16 * u; ++i) {
            // Adds 2 to the blue byte per row. Even row 11 gives E8 + 16 = FE in hex, so nothing
            // carries into green.
            const int sky = 0xFF5FA8E8 + ((j / u) << 1);
            uint32_t col = uint32_t(sky);
            // Grass is tested first, which limits the hill to rows 5 to 7. Integer division makes
            // its steps: columns 11 to 13 start at row 5, columns 9 and 10 at row 6.
            if (j >= 8 * u) col = 0xFF3C9A4A;                               // grass
            else if (j >= 5 * u && i / u >= 9 && i / u <= 13 && j / u - 5 >= (13 - i / u) / 3) col = 0xFF7A5A9C; // hill
            if ((i / u - 4) * (i / u - 4) + (j / u - 3) * (j / u - 3) <= 2) col = 0xFFF6D64A; // sun
            c.put(x + 4 * u + i, y + 4 * u + j, col);
        }
    // D-pad and the A and B buttons.
    const uint32_t pad = 0xFF0E1326, button_a = 0xFFE0463C, button_b = 0xFFF0A030;
    c.fill(x + 4 * u, y + 21 * u, 6 * u, 2 * u, pad);
    c.fill(x + 6 * u, y + 19 * u, 2 * u, 6 * u, pad);
    c.disc(x + 16 * u, y + 23 * u, u + u / 2, button_a);
    c.disc(x + 20 * u, y + 21 * u, u + u / 2, button_b);
    c.fill(x + 10 * u, y + 27 * u, 4 * u, u, 0xFF5A6790); // option button
}

// 5 x 7 glyphs of the letters the logo needs; bit 4 is the leftmost column.
struct Glyph {
    char letter;
    uint8_t rows[7];
};
const Glyph glyphs[] = {
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
};

// A character without a glyph draws nothing but still takes its space. At scale 4 a letter
// advances 23 pixels, so the shadow starting at 57 ends at 57 + 5 * 23 + 20 = 192, exactly the
// logo's width.
void draw_text(Canvas& c, const char* text, int x, int y, int scale, uint32_t colour)
{
    for (const char* p = text; *p; ++p, x += 5 * scale + 3)
        for (const Glyph& g : glyphs)
            if (g.letter == *p)
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (g.rows[row] & (0x10 >> col)) c.fill(x + col * scale, y + row * scale, scale, scale, colour);
}

uint32_t icon_pixels[ICON_SIZE * ICON_SIZE];
uint32_t logo_pixels[LOGO_WIDTH * LOGO_HEIGHT];

void draw_icon()
{
    Canvas c{icon_pixels, ICON_SIZE, ICON_SIZE};
    // Alpha 0 leaves the area around the handheld transparent.
    c.fill(0, 0, ICON_SIZE, ICON_SIZE, 0x00000000);
    draw_handheld(c, 4, 1, 1);
}

void draw_logo()
{
    Canvas c{logo_pixels, LOGO_WIDTH, LOGO_HEIGHT};
    // Night-blue to violet, top to bottom.
    for (int y = 0; y < LOGO_HEIGHT; ++y) {
        // Multiplying before dividing matters, as y / LOGO_HEIGHT alone would be 0 on every row.
        // The last row, 79, gives red 14 + 2F = 43 in hex.
        const int r = 0x14 + y * 0x30 / LOGO_HEIGHT, g = 0x18 + y * 0x08 / LOGO_HEIGHT, b = 0x40 + y * 0x30 / LOGO_HEIGHT;
        c.fill(0, y, LOGO_WIDTH, 1, 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
    }
    draw_handheld(c, 4, 10, 2);
    draw_text(c, "VARNEL", 57, 15, 4, 0xFF0A0E1E);  // shadow
    draw_text(c, "VARNEL", 55, 12, 4, 0xFFF2F4FF);
    // A strip of the console's colours under the name.
    const uint32_t strip[] = {0xFFE0463C, 0xFFF0A030, 0xFFF6D64A, 0xFF3C9A4A, 0xFF5FA8E8, 0xFF7A5A9C};
    for (int i = 0; i < 6; ++i) c.fill(55 + i * 22, 52, 20, 6, strip[i]);
}

ImageResource images[] = {
    {IMAGE_ICON, ICON_SIZE, ICON_SIZE, icon_pixels},
    {IMAGE_LOGO, LOGO_WIDTH, LOGO_HEIGHT, logo_pixels},
};

} // namespace

const ImageResource* find_image(int image_id)
{
    // The static initializer runs once, even if the first id asked for is unknown.
    static const bool drawn = [] {
        draw_icon();
        draw_logo();
        return true;
    }();
    (void)drawn;
    for (const ImageResource& image : images)
        if (image.id == image_id) return &image;
    return nullptr;
}
