// The browser's window: the page's canvas with a WebGL 2 context. The page sizes the canvas box
// (full screen in portrait, a portrait box letterboxed on a landscape screen); the backing store
// follows it at the device pixel ratio. Mouse and touch become the one pointer: of several fingers
// the first one down drives it until it lifts.
#include "platform/render/window.h"

#include <emscripten/html5.h>

#include <cmath>

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";

struct PageInput {
    std::vector<WindowEvent> queued;
    ScreenSize css{0, 0};
    ScreenSize backing{0, 0};  // the canvas's drawing buffer, as last set
    bool mouseDown = false;
    int finger = -1;      // the touch driving the pointer; -1 when none is down
    bool resized = true;  // the page may have moved the canvas box since the last look
    int sinceLook = 0;    // frames since the box was last measured
};

PageInput& Page() {
    static PageInput page;
    return page;
}

WindowEvent PointerEvent(WindowEvent::Kind kind, double cssX, double cssY) {
    WindowEvent e;
    e.kind = kind;
    e.position = WindowToScreen({static_cast<float>(cssX), static_cast<float>(cssY)}, Page().css);
    return e;
}

ScreenSize CssSize() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    return {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* m, void*) {
    PageInput& p = Page();
    if (m->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    // A finger on a touch screen also sends mouse events afterwards; the touch already counted.
    if (p.finger >= 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        p.mouseDown = true;
        p.queued.push_back(PointerEvent(WindowEvent::Kind::PointerDown, m->targetX, m->targetY));
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        // Only drags matter: the game has no hover.
        if (p.mouseDown) p.queued.push_back(PointerEvent(WindowEvent::Kind::PointerMove, m->targetX, m->targetY));
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && p.mouseDown) {
        p.mouseDown = false;
        p.queued.push_back(PointerEvent(WindowEvent::Kind::PointerUp, m->targetX, m->targetY));
    }
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* t, void*) {
    PageInput& p = Page();
    for (int i = 0; i < t->numTouches; ++i) {
        const EmscriptenTouchPoint& point = t->touches[i];
        if (!point.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (p.finger >= 0 || p.mouseDown) continue;
            p.finger = static_cast<int>(point.identifier);
            p.queued.push_back(PointerEvent(WindowEvent::Kind::PointerDown, point.targetX, point.targetY));
        } else if (static_cast<int>(point.identifier) == p.finger) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                p.queued.push_back(PointerEvent(WindowEvent::Kind::PointerMove, point.targetX, point.targetY));
            } else {
                p.finger = -1;
                p.queued.push_back(PointerEvent(WindowEvent::Kind::PointerUp, point.targetX, point.targetY));
            }
        }
    }
    // Taken, so the page neither scrolls nor zooms under the game.
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    Page().resized = true;
    return EM_FALSE;
}

// Presses start on the canvas; a mouse's moves and release are heard on the whole page, so a drag
// that leaves the canvas still ends. Off again when the window goes.
void ListenToPointer(bool on) {
    const em_mouse_callback_func mouse = on ? OnMouse : nullptr;
    const em_touch_callback_func touch = on ? OnTouch : nullptr;
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, mouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, touch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, touch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, touch);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on ? OnResize : nullptr);
}

}  // namespace

glm::vec2 WindowToScreen(glm::vec2 windowPoint, ScreenSize window) {
    return {windowPoint.x, static_cast<float>(window.height) - windowPoint.y};
}

std::unique_ptr<RenderWindow> RenderWindow::Open(const WindowOptions& options, std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.antialias = EM_FALSE;  // the picture is drawn off screen and copied over whole
    // Kept after the frame, so tests can read the canvas back between frames.
    attrs.preserveDrawingBuffer = EM_TRUE;
    // The renderer keeps to core WebGL 2; asking the browser for every extension at start-up costs
    // a phone a tenth of a second for nothing.
    attrs.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0) {
        error = "no WebGL 2 context on the page's canvas";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<RenderWindow> w(new RenderWindow());
    w->context_ = reinterpret_cast<void*>(context);
    w->vsync_ = options.vsync;  // the browser paces the frames
    // The backing store at the device's density from the start, so the first frame (and anyone
    // asking the drawable size before it) finds the picture's real size.
    const ScreenSize css = CssSize();
    Page().css = css;
    const double ratio = emscripten_get_device_pixel_ratio();
    const int bw = std::max(1, static_cast<int>(std::lround(css.width * ratio)));
    const int bh = std::max(1, static_cast<int>(std::lround(css.height * ratio)));
    emscripten_set_canvas_element_size(kCanvas, bw, bh);
    Page().backing = {bw, bh};
    Page().resized = true;
    ListenToPointer(true);
    return w;
}

RenderWindow::~RenderWindow() {
    ListenToPointer(false);
    window_ = nullptr;  // the canvas belongs to the page
    if (context_) emscripten_webgl_destroy_context(reinterpret_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
}

ScreenSize RenderWindow::size() const {
    return Page().css;
}

ScreenSize RenderWindow::drawableSize() const {
    return Page().backing;
}

std::vector<WindowEvent> RenderWindow::Poll() {
    PageInput& p = Page();
    std::vector<WindowEvent> out;
    out.swap(p.queued);
    pressed_ = p.mouseDown || p.finger >= 0;
    // The page resizes the canvas box; the backing store follows at the device's pixel density.
    // Measuring the box makes the browser lay the page out, so it is done after a resize and
    // otherwise only now and then (a change the events did not tell of).
    constexpr int kLookEvery = 30;
    if (!p.resized && ++p.sinceLook < kLookEvery) return out;
    p.resized = false;
    p.sinceLook = 0;
    const ScreenSize css = CssSize();
    const double ratio = emscripten_get_device_pixel_ratio();
    const int bw = std::max(1, static_cast<int>(std::lround(css.width * ratio)));
    const int bh = std::max(1, static_cast<int>(std::lround(css.height * ratio)));
    int backingW = 0, backingH = 0;
    emscripten_get_canvas_element_size(kCanvas, &backingW, &backingH);
    p.backing = {backingW, backingH};
    if (css.width != p.css.width || css.height != p.css.height || backingW != bw || backingH != bh) {
        p.css = css;
        emscripten_set_canvas_element_size(kCanvas, bw, bh);
        p.backing = {bw, bh};
        WindowEvent e;
        e.kind = WindowEvent::Kind::Resized;
        e.size = css;
        out.push_back(e);
    }
    return out;
}

// The browser shows the canvas when the frame's callback returns.
void RenderWindow::Swap() {}

}  // namespace engine
