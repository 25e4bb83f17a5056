// Pictures kept between frames and between runs draw exactly what painting afresh draws: the
// picture files on disk, checked whole when read, and the frame drawn again only where it changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "desktop/picture_store.h"
#include "desktop/scene_painter.h"
#include "desktop/sdl_handles.h"
#include "tests/desktop/sample_street.h"

namespace {

namespace fs = std::filesystem;

// Compares rendered frames byte by byte to show that reusing pictures or pixels never changes the
// result. The reference is fresh_frame, which draws the current scene with a new surface, renderer
// and painter. Against it stand frames whose pictures come from a PictureStore folder, and a
// surface that one long-lived painter keeps updating. Two further tests use the store alone, to
// see which files it refuses and which refusals it logs.
constexpr int kKeptWidth = 270;
constexpr int kKeptHeight = 480;

class KeptPicturesTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders,
        // and the removal below clears what an earlier process with the same id may have left.
        folder_ = fs::path(testing::TempDir()) / ("kept_pictures_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        sample::load(engine_);
        engine_.step(1.0f / 60);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The frame as a fresh painter draws it, every picture painted (or read, with a store).
    std::vector<uint8_t> fresh_frame(desktop::PictureStore* store = nullptr) {
        desktop::SurfaceHandle surface = new_surface();
        {
            // The inner scope ends the painter first, then the renderer it draws with, while the
            // surface both depend on is still alive to be copied.
            desktop::RendererHandle renderer(SDL_CreateSoftwareRenderer(surface.get()));
            desktop::ScenePainter painter(renderer.get(), store);
            draw(painter, renderer.get());
        }
        return bytes_of(*surface);
    }

    static desktop::SurfaceHandle new_surface() {
        return desktop::SurfaceHandle(
            SDL_CreateRGBSurfaceWithFormat(0, kKeptWidth, kKeptHeight, 32, SDL_PIXELFORMAT_RGBA32));
    }
    void draw(desktop::ScenePainter& painter, SDL_Renderer* renderer) {
        painter.draw(engine_.scene(), engine_.gui_labels(), kKeptWidth, kKeptHeight);
        // SDL may hold draw commands back in a batch, so without the flush the surface could be
        // read before they reach its pixels.
        SDL_RenderFlush(renderer);
    }
    static std::vector<uint8_t> bytes_of(const SDL_Surface& s) {
        const auto* p = static_cast<const uint8_t*>(s.pixels);
        // Copies whole rows by pitch, so two results compare equal only if they share size and
        // format, as all surfaces from new_surface do.
        return std::vector<uint8_t>(p, p + static_cast<std::ptrdiff_t>(s.pitch) * s.h);
    }
    // Expects exactly one kept file. The check does not stop the test, so an empty folder gives an
    // empty path instead of reading the front of an empty vector.
    fs::path only_file() const {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder_ / "pictures")) {
            files.push_back(e.path());
        }
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? fs::path() : files.front();
    }

    // Declared first, so it is constructed before the engine and destroyed after it.
    desktop::TtfSession ttf_;
    engine::Engine engine_;
    fs::path folder_;
};

TEST_F(KeptPicturesTest, PicturesReadFromDiskDrawTheSameAsPaintedOnes) {
    const std::vector<uint8_t> painted = fresh_frame();
    desktop::PictureStore store(folder_, engine_.log());
    // The first pass with the store starts from an empty folder and fills it; the second, with a
    // new painter, can then read the files back. The log capture starts between the two, so it
    // holds only errors from reading.
    EXPECT_EQ(fresh_frame(&store), painted) << "painted and kept";
    ASSERT_FALSE(fs::is_empty(folder_ / "pictures"));
    engine::LogCapture capture(engine_.log());
    EXPECT_EQ(fresh_frame(&store), painted) << "read back";
    EXPECT_TRUE(capture.error_lines().empty());
}

TEST_F(KeptPicturesTest, AFileThatDoesNotHoldThePictureWholeIsRefusedAndPaintedAgain) {
    // Two RGBA pixels of four bytes each, matching the 2 by 1 size passed to the store.
    const std::vector<uint8_t> rgba{1, 2, 3, 255, 4, 5, 6, 128};
    struct Case {
        const char* name;
        void (*damage)(const fs::path&);
        // True when the refusal must log one error. A file from another art version is refused
        // silently.
        bool logged;
    };
    const Case cases[] = {
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 3); }, true},
        {"a pixel changed",
         [](const fs::path& f) {
             // Opening for both reading and writing keeps the existing contents; an output stream
             // alone would empty the file. One byte is then replaced, so the length stays right
             // and only the contents differ.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(-2, std::ios::end);
             io.put('\x7f');
         },
         true},
        {"not a picture file", [](const fs::path& f) { std::ofstream(f) << "hello"; }, true},
        {"empty", [](const fs::path& f) { std::ofstream{f}; }, true},
        {"from another art version",
         [](const fs::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(8);
             io.put('\x7f');
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's file, because only_file expects a single one.
        fs::remove_all(folder_);
        desktop::PictureStore store(folder_, engine_.log());
        store.write("ui/dot", 2, 1, rgba);
        // Shows that the file is good before it is damaged, so the refusal below can only come
        // from the damage.
        ASSERT_EQ(store.read("ui/dot", 2, 1), rgba);
        c.damage(only_file());
        engine::LogCapture capture(engine_.log());
        EXPECT_EQ(store.read("ui/dot", 2, 1), std::nullopt);
        EXPECT_EQ(capture.error_lines().size(), c.logged ? 1u : 0u);
        store.write("ui/dot", 2, 1, rgba);
        EXPECT_EQ(store.read("ui/dot", 2, 1), rgba) << "painted afresh, kept again";
    }
}

TEST_F(KeptPicturesTest, APictureAskedAtAnotherSizeIsNotTakenFromTheFile) {
    desktop::PictureStore store(folder_, engine_.log());
    store.write("ui/dot", 2, 1, {1, 2, 3, 255, 4, 5, 6, 128});
    engine::LogCapture capture(engine_.log());
    // 1 by 2 needs the same eight bytes as 2 by 1, so the amount of data cannot reveal the
    // mismatch; the dimensions themselves must be compared.
    EXPECT_EQ(store.read("ui/dot", 1, 2), std::nullopt);
    EXPECT_EQ(store.read("ui/other", 2, 1), std::nullopt) << "nothing kept under that name";
    EXPECT_EQ(capture.error_lines().size(), 1u);
}

TEST_F(KeptPicturesTest, AFrameDrawnOverTheLastOneWhereItChangedIsTheFrameDrawnAfresh) {
    desktop::SurfaceHandle surface = new_surface();
    desktop::RendererHandle renderer(SDL_CreateSoftwareRenderer(surface.get()));
    desktop::ScenePainter painter(renderer.get());
    // Draws onto the same surface each time and returns whether the painter reports that anything
    // changed.
    const auto draw_once = [&] {
        const bool changed =
            painter.draw(engine_.scene(), engine_.gui_labels(), kKeptWidth, kKeptHeight);
        SDL_RenderFlush(renderer.get());
        return changed;
    };
    ASSERT_TRUE(draw_once()) << "the first frame is drawn whole";
    EXPECT_EQ(bytes_of(*surface), fresh_frame());
    EXPECT_FALSE(draw_once()) << "a still street draws nothing again";

    engine::Scene& scene = *engine_.scene();
    engine::GameObject* leaving = scene.find("Shopper11");
    ASSERT_NE(leaving, nullptr);
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The cases build on one another and must keep this order: the walker comes back only after
    // leaving, and the last step removes the label drawn just before it.
    const Case cases[] = {
        {"a walker steps on",
         [&] {
             engine::Transform& t = scene.find("Shopper5")->transform();
             t.local_position.x += 37;
         }},
        {"two walkers step at once, far apart",
         [&] {
             scene.find("Shopper8")->transform().local_position.x -= 20;
             scene.find("Shopper9")->transform().local_position.x += 20;
         }},
        {"a walker leaves the street", [&] { leaving->set_active(false); }},
        {"a walker comes back", [&] { leaving->set_active(true); }},
        {"a shop under the walkers is tinted",
         [&] {
             scene.find("Shop")->get<engine::Image>()->color = {0.5f, 1, 0.5f, 1};
         }},
        {"the money counts up",
         [&] { scene.find("MoneyText")->get<engine::Text>()->text = "12346"; }},
        {"the bar fills",
         [&] { scene.find("Progress")->get<engine::Image>()->fill_amount = 0.8f; }},
        {"a label is shown over the street",
         [&] {
             engine_.draw_label(
                 {20, 30, 200, 40, "Saved", 24, {1, 1, 1, 1}, engine::TextAlign::MiddleLeft, true});
         }},
        {"the label goes", [&] { engine_.step(1.0f / 60); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const std::vector<uint8_t> fresh = fresh_frame();
        // The surface still shows the previous state here. If it already matched the fresh frame,
        // the change would be invisible and the comparison after drawing would prove nothing.
        ASSERT_NE(bytes_of(*surface), fresh) << "the change shows";
        EXPECT_TRUE(draw_once());
        EXPECT_EQ(bytes_of(*surface), fresh);
        // A second draw without a change must report nothing and leave the pixels as they are.
        EXPECT_FALSE(draw_once());
        EXPECT_EQ(bytes_of(*surface), fresh);
    }

    // Pixels lost under the painter come back when it is told to draw the frame whole.
    SDL_FillRect(surface.get(), nullptr, 0);
    // The scene has not changed since the last draw, so without this call the painter would find
    // nothing to do and the cleared surface would stay blank.
    painter.redraw();
    EXPECT_TRUE(draw_once());
    EXPECT_EQ(bytes_of(*surface), fresh_frame());
}

}  // namespace
