// Draws what the advertising client wants on screen: the banner strip and the video overlay.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

// Keeps the client's clock in real time and mirrors its banner and playing video into the
// scene; the client decides, this only shows it.
class AdvertScreen : public engine::ComponentBase<AdvertScreen> {
  public:
    engine::GameObject* m_Banner = nullptr;
    engine::Text* m_BannerText = nullptr;
    engine::GameObject* m_Overlay = nullptr;
    engine::Text* m_Line = nullptr;
    engine::Text* m_Countdown = nullptr;
    engine::Text* m_CloseText = nullptr;
    engine::Image* m_Picture = nullptr;
    // The pictures the house video shows in turn.
    std::vector<std::string> m_Pictures;

    // Every frame: advances the client by the frame's real seconds, then shows what it wants.
    void update() override;
    // When the scene unloads: a video still playing ends unrewarded, or the client would hold
    // it for good and load no other.
    void on_destroy() override;
    void remap(const engine::CloneMap& map) override;
    std::string_view state_name() const override { return "AdvertOverlay"; }
    // The overlay as the player sees it, and the real seconds the client says are left.
    void write_state(engine::StateWriter& out) const override;

    // The overlay's close control: skips the video, or closes it once it earned its reward.
    void f_CloseAdvert();
};
