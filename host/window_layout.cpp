#include "host/window_layout.h"

#include <algorithm>
#include <vector>

#include "platform/platform.h"
#include "resources/dialogs.h"
#include "resources/video_dialog.h"
#include "video/renderer.h"

namespace {

struct Box {
    int x, y, w, h;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool overlaps(const Box& o) const { return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom(); }
};

// Moved onto the screen, the top-left corner first when the window is bigger.
Box clamp_to_screen(Box b, int screen_width, int screen_height)
{
    b.x = std::max(0, std::min(b.x, screen_width - b.w));
    b.y = std::max(0, std::min(b.y, screen_height - b.h));
    return b;
}

int overlap_area(const Box& a, const Box& b)
{
    const int w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
    const int h = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Places beside and below the windows placed so far, the preferred first, and
// the screen's corners; each moved onto the screen.
std::vector<Box> candidates(const std::vector<Box>& placed, WindowSize size, int screen_width, int screen_height)
{
    std::vector<Box> out;
    auto add = [&](int x, int y) {
        out.push_back(clamp_to_screen({x, y, size.width, size.height}, screen_width, screen_height));
    };
    // Below the debugger (placed[1]), then below the game window (placed[0]),
    // then beside and below every window placed.
    add(placed[1].x, placed[1].bottom() + WINDOW_GAP);
    add(placed[0].x, placed[0].bottom() + WINDOW_GAP);
    for (const Box& r : placed) {
        add(r.right() + WINDOW_GAP, r.y);
        add(r.x, r.bottom() + WINDOW_GAP);
        add(r.x - size.width - WINDOW_GAP, r.y);
        add(0, r.bottom() + WINDOW_GAP);
        add(r.right() + WINDOW_GAP, 0);
        add(r.right() - size.width, r.bottom() + WINDOW_GAP);
    }
    add(0, 0);
    add(screen_width - size.width, 0);
    add(0, screen_height - size.height);
    add(screen_width - size.width, screen_height - size.height);
    return out;
}

// The candidate that covers least of the others, the game window (placed[0])
// counting far more than the rest; the first of equals wins.
Box place_viewer(const std::vector<Box>& placed, WindowSize size, int screen_width, int screen_height)
{
    const std::vector<Box> places = candidates(placed, size, screen_width, screen_height);
    Box best = places.front();
    long long best_cost = -1;
    for (const Box& c : places) {
        long long cost = 0;
        for (size_t i = 0; i < placed.size(); ++i) cost += (i == 0 ? 1000LL : 1LL) * overlap_area(c, placed[i]);
        if (best_cost < 0 || cost < best_cost) {
            best = c;
            best_cost = cost;
        }
    }
    return best;
}

} // namespace

WindowLayout layout_windows(int screen_width, int screen_height, const WindowSizes& sizes)
{
    const WindowSize m = sizes.main, d = sizes.debugger;
    Box main{0, 0, m.width, m.height};
    Box debugger{0, 0, d.width, d.height};
    const int pair_width = m.width + WINDOW_GAP + d.width;
    const int pair_height = std::max(m.height, d.height);
    if (pair_width <= screen_width) {
        main.x = (screen_width - pair_width) / 2;
        // A little above the middle, but high enough to leave the tallest
        // viewer room below the game window where the screen allows.
        const int tallest =
            std::max({sizes.code.height, sizes.registers.height, sizes.memory.height, sizes.video.height});
        main.y = std::max(0, std::min((screen_height - pair_height) / 4,
                                      screen_height - m.height - WINDOW_GAP - tallest));
        debugger.x = main.right() + WINDOW_GAP;
        debugger.y = main.y;
    } else if (m.height + WINDOW_GAP + d.height <= screen_height) {
        // Too narrow for both side by side: the debugger goes below.
        main.x = std::max(0, (screen_width - m.width) / 2);
        debugger.x = std::max(0, (screen_width - d.width) / 2);
        debugger.y = main.bottom() + WINDOW_GAP;
    } else {
        // Too small for both: the debugger at the far corner, covering as little as it can.
        debugger.x = std::max(0, screen_width - d.width);
        debugger.y = std::max(0, screen_height - d.height);
    }
    main = clamp_to_screen(main, screen_width, screen_height);
    debugger = clamp_to_screen(debugger, screen_width, screen_height);

    std::vector<Box> placed{main, debugger};
    WindowLayout layout;
    layout.main = {main.x, main.y};
    layout.debugger = {debugger.x, debugger.y};
    WindowPlace* viewer_places[] = {&layout.code, &layout.registers, &layout.memory, &layout.video};
    const WindowSize viewer_sizes[] = {sizes.code, sizes.registers, sizes.memory, sizes.video};
    for (int i = 0; i < 4; ++i) {
        const Box b = place_viewer(placed, viewer_sizes[i], screen_width, screen_height);
        *viewer_places[i] = {b.x, b.y};
        placed.push_back(b);
    }
    return layout;
}

WindowSizes current_window_sizes(int zoom_factor)
{
    WindowSizes sizes;
    const platform::FrameMetrics f = platform::frame_metrics();
    sizes.main.width = zoom_factor * SCREEN_WIDTH + 4 + 2 * f.frame_x;
    sizes.main.height = zoom_factor * SCREEN_HEIGHT + 4 + 2 * f.frame_y + f.caption + f.menu;
    if (f.caption == 0) {
        // The window manager's frame and title lie outside what the backend
        // counts: leave room for a usual one, as the dialogs' sizes do.
        sizes.main.width += 8;
        sizes.main.height += 32;
    }
    const struct {
        int id;
        WindowSize* size;
    } dialogs[] = {{DIALOG_DEBUGGER, &sizes.debugger},
                   {DIALOG_CODE, &sizes.code},
                   {DIALOG_REGISTERS, &sizes.registers},
                   {DIALOG_MEMORY, &sizes.memory},
                   {DIALOG_VIDEO, &sizes.video}};
    for (const auto& d : dialogs) platform::dialog_outer_size(d.id, d.size->width, d.size->height);
    return sizes;
}
