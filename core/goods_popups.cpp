// The money and goods pop-ups over the lots, taken from their pools on the game manager.
#include <string>

#include "core/manager_gamemanager.h"
#include "core/popups.h"

engine::GameObject* Manager_GameManager::f_TakePopup(std::array<engine::GameObject*, 2>& p_Pool,
                                                     engine::GameObject*& p_Temporary,
                                                     bool& p_Found) {
    p_Found = false;
    engine::GameObject& container = *p_Pool[1];
    // The first free pop-up in child order is taken; the later ones need not be looked at.
    for (std::size_t i = 0; i < container.child_count() && !p_Found; ++i) {
        engine::GameObject* child = container.child(i);
        if (!child->active_in_hierarchy()) {
            p_Temporary = child;
            child->set_active(true);
            p_Found = true;
        }
    }
    if (!p_Found) {
        p_Temporary = &engine::GameObject::instantiate(*p_Pool[0], container);
        p_Found = true;
    }
    return p_Temporary;
}

void Manager_GameManager::f_PoppingMoney(int p_Amount, engine::Vector3 p_LotPosition) {
    engine::GameObject* popup = f_TakePopup(m_MoneyPopup, t_TemporaryMoney, t_MoneyFound);
    popup->transform().set_position(p_LotPosition);
    popup->get<GameObject_MoneyPopup>()->m_Amount->text = "+" + std::to_string(p_Amount);
}

void Manager_GameManager::f_PoppingProduction(int p_Index, engine::Vector3 p_LotPosition) {
    engine::GameObject* popup =
        f_TakePopup(m_ProductionPopup, t_TemporaryProduction, t_ProductionFound);
    popup->transform().set_position(p_LotPosition);
    popup->get<GameObject_ProductionPopup>()->f_ChangeImage(p_Index);
}
