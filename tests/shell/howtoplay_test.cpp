// The tutorial viewer's page rules: forward, back, the closing step and the back button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "shell/howtoplay_manger.h"

namespace {

// A hidden viewer with four pages, shown the way the first play shows it.
class Tutorial : public ::testing::Test {
  protected:
    Tutorial() {
        engine.register_scene("tutorial", [this](engine::Scene& scene) {
            viewer = &scene.create("HowToPlay");
            pages = &viewer->add<Howtoplay_Manger>();
            pages->m_SpriteRenderer = &viewer->create_child("TutorialPage").add<engine::Image>();
            pages->m_Tutorial = {"tutorial/0", "tutorial/1", "tutorial/2", "tutorial/3"};
            engine::GameObject& back = viewer->create_child("TutorialPrevious");
            back.add<engine::Image>();
            pages->m_ButtonPrevious = &back.add<engine::Button>();
            viewer->set_active(false);
        });
        engine.load_scene_now("tutorial");
        viewer->set_active(true);
    }

    const engine::Sprite& shown() const { return pages->m_SpriteRenderer->sprite; }
    bool back_works() const { return pages->m_ButtonPrevious->interactable; }

    engine::Engine engine;
    engine::GameObject* viewer = nullptr;
    Howtoplay_Manger* pages = nullptr;
};

TEST_F(Tutorial, OpensOnTheFirstPageWithNoWayBack) {
    EXPECT_EQ(Howtoplay_Manger::m_Instance, pages);
    EXPECT_EQ(pages->m_CurrentPage, 0);
    EXPECT_EQ(shown(), "tutorial/0");
    EXPECT_FALSE(back_works());
}

TEST_F(Tutorial, StepsThroughThePagesAndClosesOnTheThirdStep) {
    const std::vector<std::string> seen = {"tutorial/1", "tutorial/2", "tutorial/3"};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        pages->f_PageNavigation(1);
        EXPECT_EQ(shown(), seen[i]) << i;
        EXPECT_TRUE(back_works()) << i;
        EXPECT_EQ(viewer->active_self(), i < 2) << i;
    }
}

TEST_F(Tutorial, StepsBackAndNeverBelowTheFirstPage) {
    pages->f_PageNavigation(-1);
    EXPECT_EQ(pages->m_CurrentPage, 0);
    EXPECT_EQ(shown(), "tutorial/0");
    EXPECT_FALSE(back_works());

    pages->f_PageNavigation(1);
    pages->f_PageNavigation(-1);
    EXPECT_EQ(pages->m_CurrentPage, 0);
    EXPECT_EQ(shown(), "tutorial/0");
    // Reaching page 0 by stepping back leaves the button usable until the next step back.
    EXPECT_TRUE(back_works());
    pages->f_PageNavigation(-1);
    EXPECT_FALSE(back_works());
}

// Shown again after closing, it keeps its page; stepping past the pages keeps the last one.
TEST_F(Tutorial, ShownAgainItKeepsItsPlaceAndTheLastPage) {
    for (int i = 0; i < 3; ++i) {
        pages->f_PageNavigation(1);
    }
    viewer->set_active(true);
    EXPECT_EQ(pages->m_CurrentPage, 3);
    pages->f_PageNavigation(1);
    EXPECT_EQ(pages->m_CurrentPage, 4);
    EXPECT_EQ(shown(), "tutorial/3");
    EXPECT_TRUE(viewer->active_self());
}

}  // namespace
