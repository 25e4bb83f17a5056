// The scene-change routine: asks for the load and waits frame by frame until it has happened.
#include "shell/manager_scenemanagement.h"

#include <utility>

void Manager_SceneManagement::f_NextScene(std::string p_SceneName) {
    start_routine(f_LoadingScene(std::move(p_SceneName)));
}

// An unknown name is reported by the engine and changes nothing. Once the load happens this
// scene, and the routine with it, is gone.
engine::Routine Manager_SceneManagement::f_LoadingScene(std::string p_SceneName) {
    if (!engine().load_scene(p_SceneName)) {
        co_return;
    }
    engine::Scene* const loading_from = &scene();
    while (engine().scene() == loading_from) {
        co_yield engine::next_frame;
    }
}
