// The share button: a picture of the town with a boast line, and a short note of where it went.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

class Share_Manager : public engine::ComponentBase<Share_Manager> {
  public:
    static constexpr const char* kBoast = "Can you build Shops better than Mine ?!";

    // Kinds of share target to leave out; none unless the scene names some.
    std::vector<std::string> m_excludedOptions;
    // The note shown after sharing, and for how many seconds of real time.
    engine::GameObject* m_ToastPanel = nullptr;
    engine::Text* m_Toast = nullptr;
    float m_ToastSeconds = 3;
    // The note's backing: calm when the picture was saved, the warning red when it was not.
    engine::Sprite m_SavedSprite = "ui/note";
    engine::Sprite m_FailedSprite = "ui/banner";

    void ShareScreenShotUsingShareSheet();
    // Every frame: the note goes once its time is up.
    void update() override;

  private:
    float t_ToastLeft = 0;
};
