// Changes scenes by name for the buttons that lead from one screen to the next.
#pragma once

#include <string>

#include "platform/engine.h"

class Manager_SceneManagement : public engine::ComponentBase<Manager_SceneManagement> {
  public:
    // Starts the scene change; the new scene replaces this one at the end of the frame.
    void f_NextScene(std::string p_SceneName);

  private:
    engine::Routine f_LoadingScene(std::string p_SceneName);
};
