// Builds the main menu: the greeting, the connecting and name panels, the privacy policy, play.
#include <utility>

#include "online/manager_mainmenu.h"
#include "online/playfab_accountrenaming.h"
#include "online/playfab_mainlogin.h"
#include "platform/town_layout.h"
#include "scenes/cloud_town_panels.h"
#include "scenes/online_objects.h"
#include "scenes/ui_kit.h"
#include "shell/camera_resolutionscaler.h"
#include "shell/manager_scenemanagement.h"
#include "shell/manager_sound.h"

namespace {

// The warm sand of the town's bars.
constexpr engine::Color kBackdrop{0.72f, 0.64f, 0.49f, 1};

// Carries the objects that one build step makes and a later one needs. The pointers own nothing,
// and the struct dies with build_menu, so the click handlers capture the components themselves and
// never this struct.
struct MenuBuild {
    Manager_MainMenu* menu = nullptr;
    PlayFab_AccountRenaming* renaming = nullptr;
    Manager_SceneManagement* scenes = nullptr;
    engine::GameObject* canvas = nullptr;
};

void make_canvas(engine::Scene& scene, MenuBuild& build) {
    engine::GameObject& camera = scene.create("Main Camera");
    camera.transform().local_position = {0, 0, -10};
    camera.add<engine::Camera>().is_main = true;
    auto& scaler = camera.add<Camera_ResolutionScaler>();
    scaler.orthographicSize = town_layout::kOrthographicSize;
    scaler.aspect = town_layout::kAspect;

    engine::GameObject& canvas = scene.create("Canvas");
    canvas.transform().local_scale = {town_layout::kCanvasScale, town_layout::kCanvasScale, 1};
    canvas.transform().size = {town_layout::kCanvasWidth, town_layout::kCanvasHeight};
    // A plain colour: the top bar's picture, stretched, left its edge strips across the screen.
    engine::Image& backdrop = ui::image(canvas, "Backdrop", "", 0, 0, town_layout::kCanvasWidth,
                                        town_layout::kCanvasHeight);
    backdrop.color = kBackdrop;
    backdrop.accepts_taps = false;
    ui::text(canvas, "Title", "Shopstreet", 0, 620, 900, 160, 110, ui::kInk);
    build.canvas = &canvas;
}

void make_panels(MenuBuild& build, const OnlineOptions& options) {
    engine::GameObject& canvas = *build.canvas;
    Manager_MainMenu& menu = *build.menu;
    menu.m_WelcomeText = &ui::text(canvas, "WelcomeText", "", 0, 420, 960, 100, 56, ui::kInk);

    engine::GameObject& connecting =
        ui::image(canvas, "ConnectingPanel", "ui/row", 0, 0, 800, 200).game_object();
    ui::text(connecting, "ConnectingText", "Connecting...", 0, 0, 760, 120, 56, ui::kInk);
    menu.m_ConnectingPanel = &connecting;

    // Its button swallows taps, so nothing underneath reacts while the player types.
    engine::GameObject& names =
        ui::button(canvas, "UsernamePanel", "ui/panel", 0, 0, 960, 720).game_object();
    ui::text(names, "UsernameTitle", "Choose your name", 0, 250, 860, 100, 56, ui::kInk);
    engine::Image& field_back = ui::image(names, "NameRegister", "ui/row", 0, 80, 760, 130);
    field_back.accepts_taps = false;
    auto& field = field_back.game_object().add<engine::InputField>();
    field.placeholder = "Your name";
    field.character_limit = 25;
    menu.m_NameRegister = &field;
    menu.m_WarningText = &ui::text(names, "WarningText", "", 0, -50, 860, 80, 40,
                                   engine::Color{0.8f, 0.1f, 0.1f, 1});
    engine::Button& register_button =
        ui::button(names, "RegisterButton", "ui/button/green", 0, -210, 420, 130);
    ui::text(register_button.game_object(), "RegisterText", "Register", 0, 0, 400, 110, 52,
             ui::kWhite);
    register_button.on_click.add(menu, [](Manager_MainMenu& m) { m.f_NameValidation(); });
    // The name is the player's answer, so nothing but Register closes the panel.
    ui::overlay(names, nullptr);
    names.set_active(false);
    menu.m_UsernamePanel = &names;

    engine::GameObject& privacy =
        ui::button(canvas, "PrivacyPolicyPanel", "ui/panel", 0, 0, 960, 720).game_object();
    ui::text(privacy, "PrivacyPolicyTitle", "Before you play", 0, 250, 860, 100, 56, ui::kInk);
    engine::Button& link = ui::button(privacy, "PrivacyPolicyLink", "ui/row", 0, 60, 760, 130);
    ui::text(link.game_object(), "PrivacyPolicyText", "Read the privacy policy", 0, 0, 740, 110, 44,
             ui::kInk);
    link.on_click.add(
        menu, [url = options.privacy_url](Manager_MainMenu& m) { m.f_ApplicationURL(url); });
    menu.m_LinkNote = &ui::text(privacy, "PrivacyLinkNote", "", 0, -75, 860, 60, 30, ui::kInk,
                                engine::TextAlign::Center, false);
    engine::Button& accept =
        ui::button(privacy, "AcceptButton", "ui/button/green", 0, -210, 420, 130);
    ui::text(accept.game_object(), "AcceptText", "Accept", 0, 0, 400, 110, 52, ui::kWhite);
    accept.on_click.add(*build.scenes, [](Manager_SceneManagement& s) { s.f_NextScene("town"); });
    // Consent is asked once and must be given, so nothing but Accept closes the panel.
    ui::overlay(privacy, nullptr);
    privacy.set_active(false);
    menu.m_PrivacyPolicyPanel = &privacy;

    engine::Button& play = ui::button(canvas, "PlayButton", "ui/button/green", 0, -520, 480, 160);
    ui::text(play.game_object(), "PlayText", "Play", 0, 0, 460, 140, 64, ui::kWhite);
    play.on_click.add(*build.scenes, [](Manager_SceneManagement& s) { s.f_NextScene("town"); });
    play.game_object().set_active(false);
    menu.m_PlayButton = &play.game_object();
}

// Login success asks for the name or greets; any end of the login closes the connecting panel;
// the service's answer to a name moves on to the privacy policy or says why it was refused.
void wire(PlayFab_MainLogin& login, MenuBuild& build) {
    Manager_MainMenu& menu = *build.menu;
    // Success has two handlers, one that clears the connecting panel and one that goes on to the
    // name. Failure has the first alone, so the player is not left in front of "Connecting...".
    login.m_OnLoginSuccess.add(menu, [](Manager_MainMenu& m) { m.f_CloseConnecting(); });
    login.m_OnLoginSuccess.add(menu, [](Manager_MainMenu& m) { m.f_OpenRegisterName(); });
    login.m_OnLoginFailed.add(menu, [](Manager_MainMenu& m) { m.f_CloseConnecting(); });
    // The menu hears of the result through these events, so the renaming component needs no
    // knowledge of the panels.
    build.renaming->m_OnRenameSuccess.add(menu,
                                          [](Manager_MainMenu& m) { m.f_RegisterNameSuccess(); });
    build.renaming->m_OnRenameFailed.add(menu,
                                         [](Manager_MainMenu& m) { m.f_RegisterNameFailed(); });
}

}  // namespace

void build_menu(engine::Scene& scene, const OnlineOptions& options) {
    PlayFab_MainLogin& login = make_account_objects(scene, options);
    MenuBuild build;
    build.menu = &scene.create("Manager_MainMenu").add<Manager_MainMenu>();
    build.renaming = &scene.create("PlayFab_AccountRenaming").add<PlayFab_AccountRenaming>();
    build.scenes = &scene.create("Manager_SceneManagement").add<Manager_SceneManagement>();
    // The player's sound and text size hold from the first screen on.
    scene.create("Manager_Sound").add<Manager_Sound>();
    make_canvas(scene, build);
    make_panels(build, options);
    make_code_panels(scene, *build.canvas);
    wire(login, build);
}

void register_menu_scene(engine::Engine& engine, OnlineOptions options) {
    // The options are moved into the builder, which keeps them for as long as it is registered.
    // build_menu only reads them, so the scene can be built again from the same values.
    engine.register_scene("menu", [options = std::move(options)](engine::Scene& scene) {
        build_menu(scene, options);
    });
}
