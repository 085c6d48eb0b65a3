#pragma once
// The pointer as the game sees it, fed by a window's events (the desktop window or the page's
// canvas). A press that lands on an ad belongs to the ad until it is released, so the game never
// gets half a tap.
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/window.h"
#include "platform/sdk/mediation_sdk.h"

namespace app {

class PointerRouter {
public:
    void Handle(engine::Engine& engine, const engine::WindowEvent& e) {
        engine::Input& input = engine::Input::Get(engine);
        switch (e.kind) {
            case engine::WindowEvent::Kind::PointerDown:
                toAd_ = engine::AdPress(engine::MediationSdk::Get(engine), engine.screen(), e.position);
                if (!toAd_) input.Queue(engine::Input::Action::Press, e.position);
                break;
            case engine::WindowEvent::Kind::PointerMove:
                if (!toAd_) input.Queue(engine::Input::Action::Move, e.position);
                break;
            case engine::WindowEvent::Kind::PointerUp:
                if (!toAd_) input.Queue(engine::Input::Action::Release, e.position);
                toAd_ = false;
                break;
            default:
                break;
        }
    }

private:
    bool toAd_ = false;
};

}  // namespace app
