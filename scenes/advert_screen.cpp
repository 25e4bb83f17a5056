// The banner strip and the video overlay follow the advertising client's screen each frame.
#include "scenes/advert_screen.h"

#include <cmath>

#include "platform/ads.h"

namespace {

// Each picture of the house video stays this many real seconds.
constexpr double kPictureSeconds = 0.8;

}  // namespace

void AdvertScreen::update() {
    Ads* ads = engine().services().ads;
    // Keeps its defaults when there is no advertising client, so the code below needs no further
    // check for one.
    AdScreen s;
    if (ads != nullptr) {
        // The clock moves before the screen is read, so this frame shows the state after its own
        // time has passed.
        ads->advance(engine().time().unscaled_delta_time());
        s = ads->screen();
    }
    if (m_Banner != nullptr && m_Banner->active_self() != s.banner) {
        m_Banner->set_active(s.banner);
    }
    if (m_BannerText != nullptr) {
        m_BannerText->text = s.banner_line;
    }
    if (m_Overlay != nullptr && m_Overlay->active_self() != s.video) {
        m_Overlay->set_active(s.video);
    }
    // While no video plays, the overlay's texts and picture keep their last contents, and
    // write_state still reports those texts.
    if (!s.video) {
        return;
    }
    if (m_Line != nullptr) {
        m_Line->text = s.video_line;
    }
    // Rounding up keeps the count from reaching 0 early: 4.2 seconds left reads 5, and 0.1 reads
    // 1.
    if (m_Countdown != nullptr) {
        m_Countdown->text =
            s.video_rewarded
                ? "Reward earned!"
                : "Reward in " + std::to_string(static_cast<int>(std::ceil(s.video_left))) + " s";
    }
    if (m_CloseText != nullptr) {
        m_CloseText->text = s.video_rewarded ? "Close" : "Skip";
    }
    if (m_Picture != nullptr && !m_Pictures.empty()) {
        // With three pictures, 2.5 seconds played gives turn 3, which wraps to the first picture.
        const auto turn = static_cast<std::size_t>(s.video_played / kPictureSeconds);
        m_Picture->sprite = m_Pictures[turn % m_Pictures.size()];
        // A gentle bounce, one beat per picture.
        const float beat =
            static_cast<float>(std::sin(s.video_played * 3.14159265 / kPictureSeconds));
        // The scale is 1 as a picture appears, peaks at 1.08 halfway through its 0.8 seconds and
        // is back at 1 when the next takes over.
        const float scale = 1.0f + 0.08f * std::abs(beat);
        m_Picture->transform().local_scale = {scale, scale, 1};
    }
}

void AdvertScreen::on_destroy() {
    f_CloseAdvert();
}

// Each scene pointer must be passed through the map here, so a new one needs its own line.
// m_Pictures holds strings and needs none.
void AdvertScreen::remap(const engine::CloneMap& map) {
    m_Banner = map.map(m_Banner);
    m_BannerText = map.map(m_BannerText);
    m_Overlay = map.map(m_Overlay);
    m_Line = map.map(m_Line);
    m_Countdown = map.map(m_Countdown);
    m_CloseText = map.map(m_CloseText);
    m_Picture = map.map(m_Picture);
}

// Visibility and texts come from the widgets, as the last update left them, while video_left is
// asked of the client directly.
void AdvertScreen::write_state(engine::StateWriter& out) const {
    const Ads* ads = engine().services().ads;
    const AdScreen s = ads != nullptr ? ads->screen() : AdScreen{};
    out.field("shown", m_Overlay != nullptr && m_Overlay->active_self());
    out.field("AdvertCountdown", m_Countdown != nullptr ? m_Countdown->text : std::string());
    out.field("AdvertClose", m_CloseText != nullptr ? m_CloseText->text : std::string());
    out.field("video_left", s.video_left);
    out.field("banner", m_Banner != nullptr && m_Banner->active_self());
    out.field("AdvertBannerText", m_BannerText != nullptr ? m_BannerText->text : std::string());
}

void AdvertScreen::f_CloseAdvert() {
    if (Ads* ads = engine().services().ads) {
        ads->close_video();
    }
}
