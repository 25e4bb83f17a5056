// Collects the data fields of the scene's managers, lots and shoppers into one JSON line.
#include "app/state_json.h"

#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "shoppers/gameobject_people.h"

namespace {

using Json = nlohmann::ordered_json;

// Builds nested JSON from the writer calls: fields go into the innermost open object or list.
class JsonStateWriter : public engine::StateWriter {
  public:
    explicit JsonStateWriter(Json& root) { stack_.push_back(&root); }

    void field(std::string_view name, bool value) override { put(name, value); }
    void field(std::string_view name, int64_t value) override { put(name, value); }
    void field(std::string_view name, double value) override { put(name, value); }
    void field(std::string_view name, std::string_view value) override {
        put(name, std::string(value));
    }
    void begin_object(std::string_view name) override { open(name, Json::object()); }
    void end_object() override { stack_.pop_back(); }
    void begin_list(std::string_view name) override { open(name, Json::array()); }
    void end_list() override { stack_.pop_back(); }

  private:
    void put(std::string_view name, Json value) {
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
        } else {
            top[std::string(name)] = std::move(value);
        }
    }
    void open(std::string_view name, Json value) {
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            stack_.push_back(&top.back());
        } else {
            Json& slot = top[std::string(name)];
            slot = std::move(value);
            stack_.push_back(&slot);
        }
    }
    std::vector<Json*> stack_;
};

}  // namespace

std::string scene_state_json(engine::Engine& engine) {
    Json root = Json::object();
    engine::Scene* scene = engine.scene();
    if (scene) {
        // Components that appear once are objects; those that repeat (the lots) become lists,
        // and so do the mission rows, however many show an order.
        std::map<std::string, std::vector<const engine::Component*>, std::less<>> by_name;
        std::vector<std::string> order;
        std::map<std::string, int> shoppers_out;
        for (engine::Component* c : scene->components_in_order()) {
            if (dynamic_cast<GameObject_People*>(c)) {
                if (c->game_object().active_in_hierarchy()) {
                    std::string name = c->game_object().name();
                    if (const auto clone = name.find("(Clone)"); clone != std::string::npos) {
                        name.erase(clone);
                    }
                    ++shoppers_out[name];
                }
                continue;
            }
            const std::string_view name = c->state_name();
            if (name.empty()) {
                continue;
            }
            auto [it, fresh] = by_name.try_emplace(std::string(name));
            if (fresh) {
                order.emplace_back(name);
            }
            it->second.push_back(c);
        }
        for (const std::string& name : order) {
            const auto& list = by_name.find(name)->second;
            if (list.size() == 1 && name != "GameObject_PlayingLot" &&
                name != "GameObject_MissionSlot") {
                Json object = Json::object();
                JsonStateWriter writer(object);
                list.front()->write_state(writer);
                root[name] = std::move(object);
            } else {
                Json array = Json::array();
                for (const engine::Component* c : list) {
                    Json object = Json::object();
                    JsonStateWriter writer(object);
                    c->write_state(writer);
                    array.push_back(std::move(object));
                }
                root[name] = std::move(array);
            }
        }
        Json shoppers = Json::object();
        for (const auto& [name, count] : shoppers_out) {
            shoppers[name] = count;
        }
        root["ShoppersOut"] = std::move(shoppers);
    }
    const engine::Time& t = engine.time();
    root["Time"] = {{"timeScale", t.time_scale},
                    {"fixedDeltaTime", t.fixed_delta_time},
                    {"frameCount", t.frame_count()}};
    // Texts come from saves and data the game checks, but a line of the driver must never end
    // the run: any byte that is not UTF-8 is shown as U+FFFD.
    return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}
