// A shopper's visit: walk to the lot, fade in and out, pay, earn experience, walk off the street.
#include "shoppers/gameobject_people.h"

#include "core/manager_gamemanager.h"
#include "core/manager_street.h"
#include "core/number_format.h"
#include "core/town_lot.h"
#include "shoppers/class_people.h"

namespace {

// World x of the street's right edge, where shoppers leave it.
constexpr float kStreetEnd = 3;
constexpr float kFadeStep = 0.2f;

}  // namespace

void GameObject_People::on_enable() {
    const Class_People& people = *Class_People::m_Instance;
    people.f_FindKindIndex(game_object().name(), m_IndexInList);
    const c_People& kind = people.m_PeopleList.at(m_IndexInList);
    // The wallet is set once per outing; a later level rise fills only later shoppers' wallets.
    m_MaxWallet = kind.m_WalletByLevel.at(kind.m_CurrentLevel - 1);
    m_Wallet = m_MaxWallet;
    m_ShoppingTime = m_MaxShoppingTime;
    m_Colour.a = 1;
    m_IsFinished = false;
    m_IsArrived = false;
    m_IsCounting = false;
    m_RandomSpeed = engine().random().range(1.0f, 2.0f);
}

void GameObject_People::update() {
    const float dt = engine().time().delta_time();
    engine::Transform& body = transform();
    if (m_TargetLot == nullptr || m_TargetLot->m_CurrentLevel <= 0) {
        // The shop is gone (merged away or demolished): leave at an ordinary pace, unpaid.
        if (body.position().x < kStreetEnd) {
            body.translate(dt, 0);
        } else {
            game_object().set_active(false);
        }
        return;
    }

    if (body.position().x < m_TargetX && !m_IsArrived) {
        body.translate(dt * m_RandomSpeed, 0);
    } else if (body.position().x >= m_TargetX && !m_IsArrived) {
        start_routine(f_FadingOut(5));
        m_IsArrived = true;
    }

    if (m_IsCounting) {
        if (m_ShoppingTime > 0) {
            m_ShoppingTime -= dt;
        }
        if (m_ShoppingTime > 0) {
            return;
        }
        f_Pay();
        start_routine(f_FadingIn(5));
        m_IsCounting = false;
    }

    if (m_IsFinished) {
        if (body.position().x < kStreetEnd) {
            body.translate(dt * m_RandomSpeed, 0);
        } else {
            game_object().set_active(false);
        }
    }
}

void GameObject_People::f_Pay() {
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    // The spend is read from the lot now, so a merge while the shopper is inside counts at once.
    const float drawn = engine().random().range(static_cast<float>(m_TargetLot->m_MinimumSpend),
                                                static_cast<float>(m_TargetLot->m_MaximumSpend));
    m_TemporaryWallet = round_half_even(drawn);
    const engine::Vector3 at = m_TargetLot->transform().position();
    // The street's reputation adds to what reaches the player, not to what leaves the wallet.
    if (m_Wallet > m_TemporaryWallet) {
        m_Wallet -= m_TemporaryWallet;
        const double paid = Manager_Street::f_WithIncomeBonus(m_TemporaryWallet);
        gm.f_AddMoney(paid, "a shopper's payment");
        gm.f_PoppingMoney(static_cast<int>(paid), at);
        f_LevelingUp(static_cast<int>(m_TemporaryWallet));
    } else {
        // A short wallet pays everything it holds.
        const double paid = Manager_Street::f_WithIncomeBonus(m_Wallet);
        gm.f_AddMoney(paid, "a shopper's payment");
        gm.f_PoppingMoney(static_cast<int>(paid), at);
        f_LevelingUp(static_cast<int>(m_Wallet));
        m_Wallet = 0;
    }
    gm.f_MoneyOnly();
}

void GameObject_People::f_LevelingUp(int p_ExperienceValue) {
    Class_People& people = *Class_People::m_Instance;
    c_People& kind = people.m_PeopleList.at(m_IndexInList);
    if (kind.m_CurrentLevel < kind.m_MaxLevel) {
        kind.m_CurrentExperience += static_cast<float>(p_ExperienceValue);
        // One level per payment at most; experience beyond the threshold is lost.
        if (kind.m_CurrentExperience >= kind.m_ExperienceNeeded.at(kind.m_CurrentLevel - 1)) {
            engine().log().debug("Level Up !");
            kind.m_CurrentLevel += 1;
            kind.m_CurrentExperience = 0;
            people.f_SaveLeveledPeople(m_IndexInList);
        }
        people.f_SaveExperience(m_IndexInList);
    } else {
        kind.m_CurrentLevel = kind.m_MaxLevel;
    }
}

void GameObject_People::f_FadeStep(float p_Delta) {
    // The sprite's own colour wins, so only the alpha carries the fade.
    if (m_Sprite != nullptr) {
        m_Colour.r = m_Sprite->color.r;
        m_Colour.g = m_Sprite->color.g;
        m_Colour.b = m_Sprite->color.b;
    }
    m_Colour.a += p_Delta;
    if (m_Sprite != nullptr) {
        m_Sprite->color = m_Colour;
    }
}

engine::Routine GameObject_People::f_FadingOut(int t_Iteration) {
    while (t_Iteration > 0) {
        f_FadeStep(-kFadeStep);
        co_yield 0;
        --t_Iteration;
    }
    m_IsCounting = true;
}

engine::Routine GameObject_People::f_FadingIn(int t_Iteration) {
    while (t_Iteration > 0) {
        f_FadeStep(kFadeStep);
        co_yield 0;
        --t_Iteration;
    }
    m_IsFinished = true;
}

void GameObject_People::remap(const engine::CloneMap& map) {
    m_Sprite = map.map(m_Sprite);
    m_TargetLot = map.map(m_TargetLot);
}
