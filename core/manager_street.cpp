// The street manager's frame, its buttons and the asking for a move.
#include "core/manager_street.h"

#include "core/manager_gamemanager.h"
#include "core/number_format.h"
#include "core/town_change.h"
#include "platform/prefs.h"

Manager_Street* Manager_Street::m_Instance = nullptr;

namespace {

// The coins earned are written at most this often (unscaled seconds), and on every pause.
constexpr float kSaveEvery = 1;

}  // namespace

void Manager_Street::awake() {
    m_Instance = this;
    f_LoadStreet();
    if (engine().prefs().has_key("StreetMovePending")) {
        f_FinishMove();
    }
}

// Every rise of the money is coins the street earned; purchases only lower it.
void Manager_Street::update() {
    if (const Manager_GameManager* gm = Manager_GameManager::m_Instance) {
        if (t_LastMoney >= 0 && gm->m_PlayerMoney > t_LastMoney) {
            m_CoinsEarned += gm->m_PlayerMoney - t_LastMoney;
        }
        t_LastMoney = gm->m_PlayerMoney;
    }
    t_SinceSave += engine().time().unscaled_delta_time();
    if (t_SinceSave >= kSaveEvery) {
        t_SinceSave = 0;
        f_WriteCounters();
    }
    // The panel's texts only while it is open: the street plays on under it every frame.
    if (!m_MoveButton || !m_MoveButton->game_object().active_in_hierarchy()) {
        return;
    }
    if (m_ReputationText) {
        m_ReputationText->text = "Reputation: " + format_0(f_Balance()) + " to spend, " +
                                 format_0(m_Reputation) + " earned (+" +
                                 format_0(m_IncomePerPoint * m_Reputation * 100) + "% income)";
    }
    if (m_GainText) {
        m_GainText->text = f_CanMove()
                               ? "Moving now earns " + format_0(f_MoveGain()) + " reputation"
                               : "Open a " + m_MoveFrom + " and earn more coins to move";
    }
    m_MoveButton->interactable = f_CanMove();
}

void Manager_Street::on_destroy() {
    if (m_Instance == this) {
        m_Instance = nullptr;
    }
}

void Manager_Street::on_application_pause(bool paused) {
    if (paused) {
        f_WriteCounters();
    }
}

void Manager_Street::on_application_focus(bool focused) {
    if (!focused) {
        f_WriteCounters();
    }
}

void Manager_Street::on_application_quit() {
    f_WriteCounters();
}

void Manager_Street::write_state(engine::StateWriter& out) const {
    out.field("m_Reputation", m_Reputation);
    out.field("m_ReputationSpent", m_ReputationSpent);
    out.field("m_Moves", m_Moves);
    out.field("m_CoinsEarned", m_CoinsEarned);
    out.field("m_CoinsBefore", m_CoinsBefore);
    for (std::size_t k = 0; k < m_Perks.size(); ++k) {
        out.field("m_PerkLevel" + std::to_string(k), m_Perks[k].m_Level);
    }
}

void Manager_Street::f_BuyPerk(int p_Index) {
    if (p_Index < 0 || p_Index >= static_cast<int>(m_Perks.size())) {
        return;
    }
    c_Perk& perk = m_Perks[static_cast<std::size_t>(p_Index)];
    if (perk.m_Level >= perk.f_MaxLevel()) {
        return;
    }
    const int cost = perk.m_Costs[static_cast<std::size_t>(perk.m_Level)];
    if (cost > f_Balance()) {
        return;
    }
    // Not saved, the perk is not bought, so the next start agrees with what is shown.
    TownChange change(engine().prefs());
    perk.m_Level += 1;
    m_ReputationSpent += cost;
    f_SaveStreet();
    change.commit();
}

void Manager_Street::f_AskMove() {
    if (!f_CanMove() || !m_Confirm) {
        return;
    }
    if (m_ConfirmText) {
        m_ConfirmText->text = f_ConfirmText();
    }
    m_Confirm->set_active(true);
}

void Manager_Street::f_CancelMove() {
    if (m_Confirm) {
        m_Confirm->set_active(false);
    }
}

// Only the gain is written here, in one write: a kill before it keeps the old street whole, a
// kill after it finishes the move at the next start.
void Manager_Street::f_MoveStreet() {
    if (!f_CanMove()) {
        return;
    }
    f_WriteCounters();
    if (!engine().prefs().set_int("StreetMovePending", f_MoveGain())) {
        engine().log().error("StreetMovePending: not saved; the street stays as it is");
        return;
    }
    f_CancelMove();
    engine().load_scene(scene().name());
}
