// Every kind of component in the real menu and town copies into its own tree: after
// instantiate, no pointer of a copy still points at an object or component of the tree it was
// copied from, which a component that forgot its remap would leave behind without a sound.
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine.h"
#include "scenes/online_objects.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"
#include "services/memory_prefs.h"

namespace {

using engine::Component;
using engine::GameObject;

std::string type_name(const Component& c) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? name.get() : typeid(c).name();
}

// Every object and component of a tree, by address.
void addresses(const GameObject& object, std::set<const void*>& out) {
    out.insert(&object);
    for (const auto& c : object.components()) {
        out.insert(c.get());
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        addresses(*object.child(i), out);
    }
}

// The components of a tree in a fixed order, so that two copies line up.
void components(const GameObject& object, std::vector<const Component*>& out) {
    for (const auto& c : object.components()) {
        out.push_back(c.get());
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        components(*object.child(i), out);
    }
}

// The fields of the copies' components that point into the original. Each component is read
// word by word over its allocation, and only a word that two separate copies share is taken: a
// leftover of the allocator in an allocation's tail cannot be the same in both.
std::vector<std::string> pointers_left(const GameObject& original, const GameObject& one,
                                       const GameObject& two) {
    std::set<const void*> originals;
    addresses(original, originals);
    std::vector<const Component*> first;
    std::vector<const Component*> second;
    components(one, first);
    components(two, second);
    std::vector<std::string> out;
    if (first.size() != second.size()) {
        out.push_back(original.path() + ": two copies differ in their components");
        return out;
    }
    for (std::size_t k = 0; k < first.size(); ++k) {
        const std::size_t size = std::min(malloc_usable_size(const_cast<Component*>(first[k])),
                                          malloc_usable_size(const_cast<Component*>(second[k])));
        const auto* a = reinterpret_cast<const unsigned char*>(first[k]);
        const auto* b = reinterpret_cast<const unsigned char*>(second[k]);
        for (std::size_t at = 0; at + sizeof(void*) <= size; at += alignof(void*)) {
            const void* word_a = nullptr;
            const void* word_b = nullptr;
            std::memcpy(&word_a, a + at, sizeof word_a);
            std::memcpy(&word_b, b + at, sizeof word_b);
            if (word_a == word_b && originals.contains(word_a)) {
                out.push_back(type_name(*first[k]) + " on " + first[k]->game_object().path() +
                              " keeps a pointer into the original at byte " + std::to_string(at));
            }
        }
    }
    return out;
}

// Copies each root (switched off first, so that no copy wakes) and each template of the scene
// twice under an inactive holder, and gathers what the copies still point at.
std::vector<std::string> check_scene(engine::Engine& engine, std::set<std::string>& kinds) {
    engine::Scene& scene = *engine.scene();
    std::vector<GameObject*> originals;
    for (std::size_t i = 0; i < scene.root_count(); ++i) {
        originals.push_back(scene.root(i));
    }
    for (std::size_t i = 0; i < scene.template_count(); ++i) {
        originals.push_back(scene.template_root(i));
    }
    GameObject& holder = scene.create("RemapCopies");
    holder.set_active(false);
    std::vector<std::string> out;
    for (GameObject* original : originals) {
        if (!original->is_template()) {
            original->set_active(false);
        }
        std::vector<const Component*> seen;
        components(*original, seen);
        for (const Component* c : seen) {
            kinds.insert(type_name(*c));
        }
        const GameObject& one = GameObject::instantiate(*original, holder);
        const GameObject& two = GameObject::instantiate(*original, holder);
        for (std::string& left : pointers_left(*original, one, two)) {
            out.push_back(std::move(left));
        }
    }
    return out;
}

TEST(Remap, NoCopyOfTheMenuOrTheTownPointsIntoItsOriginal) {
    TownData data;
    std::string error;
    ASSERT_TRUE(load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error)) << error;
    std::set<std::string> kinds;
    for (const char* name : {"menu", "town"}) {
        SCOPED_TRACE(name);
        MemoryPrefs prefs;
        engine::Engine engine;
        engine.services().prefs = &prefs;
        register_menu_scene(engine, {});
        register_town_scene(engine, data, {});
        ASSERT_TRUE(engine.load_scene_now(name));
        engine.step(1.0f / 60);
        for (const std::string& left : check_scene(engine, kinds)) {
            ADD_FAILURE() << left;
        }
        engine.shutdown();
    }
    // The walk met the game's own kinds, not only the widgets.
    EXPECT_GT(kinds.size(), 40u) << "component kinds met: " << kinds.size();
}

}  // namespace
