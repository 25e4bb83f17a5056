// The login and account manager objects that open both scenes.
#include "scenes/online_objects.h"

#include "online/manager_accountmanager.h"
#include "online/playfab_mainlogin.h"

PlayFab_MainLogin& make_account_objects(engine::Scene& scene, const OnlineOptions& options) {
    auto& login = scene.create("PlayFab_MainLogin").add<PlayFab_MainLogin>();
    login.m_TitleID = options.title_id;
    scene.create("Manager_AccountManager").add<Manager_AccountManager>();
    return login;
}
