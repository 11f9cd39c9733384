// Scene files: bad data fails the whole load with one line naming file and JSON path; templates,
// overrides and references resolve; names never reach files outside the content folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/widgets.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Has a field for each kind of value the tests load: a number, a text, a single reference, a list
// of them, and references to a component by its exact type and by its base type.
struct SceneProbe final : eng::Component {
    float speed = 0;
    std::string label;
    eng::Ref<eng::GameObject> target;
    std::vector<eng::Ref<eng::GameObject>> targets;
    eng::Ref<eng::BoxCollider> box;
    eng::Ref<eng::Collider> anyCollider;  // a base type with no entry of its own
    // Not registered as a field, so scene files cannot set it; it shows whether and how often the
    // object was woken.
    int createdCalls = 0;
    void created() override { ++createdCalls; }
};

// The strings are the keys scene files use. A key that is not registered here is refused, which
// the "sped" case relies on.
void registerProbe() {
    eng::registerType<SceneProbe>("SceneProbe", true, [](eng::TypeBuilder<SceneProbe>& t) {
        t.field("speed", &SceneProbe::speed).field("label", &SceneProbe::label);
        t.field("target", &SceneProbe::target).field("targets", &SceneProbe::targets);
        t.field("box", &SceneProbe::box).field("anyCollider", &SceneProbe::anyCollider);
    });
}

/// A content folder of its own, removed afterwards.
struct TempContent : testing_support::TempDir {
    // A short name for the base class's path. The base is constructed first, so the folder is
    // known by the time the constructor body uses it.
    const fs::path& dir = path();
    TempContent() {
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "templates");
    }
    // Gives a file's path the way error lines print it, normalised so that the texts can be
    // compared directly.
    std::string label(const std::string& rel) const { return (dir / rel).lexically_normal().string(); }
};

// Joins googletest's fixture with a running engine, so a test can use the engine's members
// directly. Each test gets its own engine and content folder.
struct SceneLoaderTest : ::testing::Test, testing_support::EngineFixture {
    TempContent content;
    // The type has to be known before any scene that names it is loaded.
    SceneLoaderTest() { registerProbe(); }

    /// Lists `scenes` in scenes.json (each in scenes/NAME.json) and installs the content loader.
    void install(const std::vector<std::string>& scenes) {
        // The list starts as "[" alone, so a size above 1 means an entry is already there and a
        // comma is due. The scene files need not exist yet: the tests write them after this call.
        std::string list = "[";
        for (const auto& s : scenes) list += (list.size() > 1 ? "," : "") + ("{\"name\": \"" + s + "\", \"file\": \"scenes/" + s + ".json\"}");
        content.write("scenes.json", list + "]");
        ASSERT_TRUE(eng::installContentScenes(engine, content.dir.string()));
    }
    // Takes the errors logged after `mark`, the number of captured lines noted before the step
    // under test. The mark holds only while the capture is not cleared in between.
    std::vector<std::string> errorsSince(size_t mark) const {
        std::vector<std::string> out;
        const auto& lines = eng::log().captured();
        for (size_t i = mark; i < lines.size(); ++i)
            if (lines[i].find("] error: ") != std::string::npos) out.push_back(lines[i]);
        return out;
    }
    // Searches the engine's current scene, so the same path gives a different object after a
    // switch. A missing object or component is reported along with the path.
    template <class T>
    T& component(const std::string& path) {
        eng::GameObject* o = engine.scene()->findPath(path).get();
        EXPECT_NE(o, nullptr) << path;
        T* c = o ? o->getComponent<T>().get() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    // Gives null for a path that leads nowhere, so a test can compare the result itself.
    eng::GameObject* object(const std::string& path) { return engine.scene()->findPath(path).get(); }
};

// An array inside an array, `depth` times over: nested(2) is "[[]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// One broken scene and the error it must cause. `templates` pairs a template's name with its text,
// and each is written to templates/NAME.json before the load.
struct BadCase {
    const char* what;
    std::string scene;
    std::vector<std::pair<std::string, std::string>> templates;
    std::string file;     // "" for the scene file, else a template's file
    std::string expected;  // the error line after "FILE: "
};

std::vector<BadCase> badCases() {
    // Stops inside an open component, so a case adds one field and then "}]}]}", which closes the
    // component, its list, the object, the object list and the root.
    const std::string probe = R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", )";
    // Places are JSON pointers, in which a slash inside a key is written ~1: the override key
    // "Body/Door" shows as Body~1Door. In the "too deep" case five containers surround the field,
    // so the 60th of the 100 arrays is level 65, the first past 64, and its place ends in 59
    // zeros. Errors in templates name the template's own file; the cycle A -> B -> A is reported
    // in B.json, where the circle closes.
    return {
        {"malformed", R"({"objects": [)", {}, "", "line 1, column 14: syntax error"},
        {"top-level key", R"({"objects": [], "extra": 1})", {}, "", "/extra: unknown key \"extra\""},
        {"not an object", R"({"objects": [3]})", {}, "", "/objects/0: expected an object"},
        {"missing name", R"({"objects": [{"tag": "T"}]})", {}, "", "/objects/0: missing \"name\""},
        {"odd object key", R"({"objects": [{"name": "A", "colour": 1}]})", {}, "", "/objects/0/colour: unknown key"},
        {"bad position", R"({"objects": [{"name": "A", "position": [1, "2", 3]}]})", {}, "", "/objects/0/position: expected a number"},
        {"slash in name", R"({"objects": [{"name": "A/B"}]})", {}, "", "/objects/0/name: a name cannot contain '/'"},
        {"bad layer", R"({"objects": [{"name": "A", "layer": 40}]})", {}, "", "/objects/0/layer: a layer is 0..31"},
        {"unknown type", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})", {}, "",
         "/objects/0/children/0/components/0/type: unknown component type \"Nope\""},
        {"unknown field", probe + R"("sped": 1}]}]})", {}, "", "/objects/0/components/0/sped: SceneProbe has no field \"sped\""},
        {"wrong value type", probe + R"("speed": "fast"}]}]})", {}, "", "/objects/0/components/0/speed: expected a number"},
        {"missing type", R"({"objects": [{"name": "A", "components": [{"speed": 1}]}]})", {}, "", "/objects/0/components/0: missing \"type\""},
        {"too deep", probe + R"("speed": )" + nested(100) + "}]}]}", {}, "",
         "/objects/0/components/0/speed/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0: nested deeper than 64 levels"},
        {"dangling reference", probe + R"("target": "Nowhere/X"}]}]})", {}, "",
         "/objects/0/components/0/target: reference \"Nowhere/X\": no object \"Nowhere\" at the scene root"},
        {"dangling in a list", probe + R"("targets": [".", "./Ghost"]}]}]})", {}, "",
         "/objects/0/components/0/targets/1: reference \"./Ghost\": no object \"Ghost\" under \"A\""},
        {"above the root", probe + R"("target": "../X"}]}]})", {}, "", "/objects/0/components/0/target: reference \"../X\": \"A\" is at the scene root"},
        {"reference of a wrong kind", probe + R"("target": 5}]}]})", {}, "", "/objects/0/components/0/target: expected a path to an object, or null"},
        {"missing component", probe + R"("box": "."}]}]})", {}, "", "/objects/0/components/0/box: reference \".\": \"A\" has no BoxCollider"},
        {"binding target", R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [
            {"target": ".", "component": "SceneProbe", "operation": "x"},
            {"target": "Gone", "component": "SceneProbe", "operation": "x"}]}]}]})", {}, "",
         "/objects/0/components/0/onClick/1/target: reference \"Gone\": no object \"Gone\" at the scene root"},
        {"missing template", R"({"objects": [{"template": "Ghost"}]})", {}, "", "/objects/0/template: no template \"Ghost\""},
        {"template cycle", R"({"objects": [{"template": "A"}]})",
         {{"A", R"({"name": "A", "children": [{"template": "B"}]})"}, {"B", R"({"name": "B", "children": [{"template": "A"}]})"}},
         "templates/B.json", "/children/0/template: template cycle: A -> B -> A"},
        {"self-including template", R"({"objects": [{"template": "A"}]})", {{"A", R"({"template": "A"})"}}, "templates/A.json",
         "/template: template cycle: A -> A"},
        {"bad field in a template", R"({"objects": [{"template": "T"}]})",
         {{"T", R"({"name": "T", "components": [{"type": "SceneProbe", "speed": true}]})"}}, "templates/T.json",
         "/components/0/speed: expected a number"},
        {"bad override path", R"({"objects": [{"template": "T", "override": {"Body/Door": {"active": false}}}]})",
         {{"T", R"({"name": "T", "children": [{"name": "Body"}]})"}}, "",
         "/objects/0/override/Body~1Door: no child \"Body/Door\" in this copy"},
        {"override on a plain object", R"({"objects": [{"name": "A", "override": {}}]})", {}, "", "/objects/0/override: unknown key"},
    };
}

TEST_F(SceneLoaderTest, BadDataFailsTheWholeLoadWithOneLineNamingFileAndPath) {
    install({"Good", "Bad"});
    content.write("scenes/Good.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "SceneProbe"}]}]})");
    // A good scene has to be running first, so that each failed load has something to leave in
    // place.
    ASSERT_TRUE(engine.loadSceneNow("Good"));
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's templates, which could otherwise satisfy a reference that
        // this case expects to fail.
        fs::remove_all(content.dir / "templates");
        for (const auto& [name, text] : c.templates) content.write("templates/" + name + ".json", text);
        // The same file is rewritten for each case though the list was installed once, so a load
        // has to read the scene's text afresh.
        content.write("scenes/Bad.json", c.scene);
        const size_t mark = eng::log().captured().size();

        EXPECT_FALSE(engine.loadSceneNow("Bad"));
        const auto errors = errorsSince(mark);
        // Exactly one line: a load that carried on after its first mistake would add more.
        ASSERT_EQ(errors.size(), 1u);
        const std::string file = content.label(c.file.empty() ? "scenes/Bad.json" : c.file);
        // `expected` may be just the start of the message, but file and place must follow the
        // "[scene] error: " tag directly.
        EXPECT_NE(errors[0].find("[scene] error: " + file + ": " + c.expected), std::string::npos) << errors[0];
        EXPECT_EQ(engine.scene()->name(), "Good");
    }
    // The scene that stayed is still running.
    frames(2);
    // Still 1 after all the refused loads and two more frames: the scene was neither rebuilt nor
    // woken a second time.
    EXPECT_EQ(component<SceneProbe>("Keeper").createdCalls, 1);
}

TEST_F(SceneLoaderTest, SwitchesToABadSceneDuringPlayKeepTheCurrentOne) {
    install({"Good", "Bad"});
    content.write("scenes/Good.json", R"({"objects": [{"name": "Keeper"}]})");
    content.write("scenes/Bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    ASSERT_TRUE(engine.loadSceneNow("Good"));
    // Tries the three ways a switch can go wrong in play: a direct request, one loaded in the
    // background, and a name that is not in the build list. Frames run after each so that the
    // request is dealt with before the next.
    engine.loadScene("Bad");
    frames(1);
    auto async = engine.loadSceneAsync("Bad");
    frames(2);
    // The caller learns of the failure from the handle it was given.
    EXPECT_TRUE(async->failed);
    engine.loadScene("Level99");
    frames(1);
    EXPECT_EQ(engine.scene()->name(), "Good");
}

TEST_F(SceneLoaderTest, TemplatesOverridesAndReferencesResolve) {
    install({"Town"});
    // A car whose parts point at each other relatively, built from a wheel template.
    content.write("templates/Wheel.json", R"({"name": "Wheel", "position": [1, 0, 0], "components": [
        {"type": "BoxCollider"}, {"type": "SceneProbe", "target": "..", "box": "."}]})");
    // "./Missing" names nothing, yet the load must succeed: Red, Blue and Taxi each replace this
    // target, so references may be resolved only after the copies have been merged. The other
    // references start with "./" and must find the parts of whichever copy they end up in.
    content.write("templates/Car.json", R"({"name": "Car", "tag": "Vehicle", "components": [
        {"type": "SceneProbe", "speed": 5, "label": "car", "target": "./Missing", "targets": ["./Wheel", "./Body"],
         "anyCollider": "./Wheel"}],
      "children": [{"template": "Wheel"}, {"name": "Body", "children": [{"name": "Door"}]}]})");
    // A template that is itself a copy of another.
    content.write("templates/sub/Taxi.json", R"({"template": "Car", "name": "Taxi", "components": [
        {"type": "SceneProbe", "label": "taxi", "target": "."}]})");
    // A copy's component is merged into the template's component of the same type, and a type the
    // template lacks is added. "override" reaches deeper parts by their path inside the copy. A
    // reference starts at the scene root unless it begins with "." (the object itself) or ".."
    // (its parent), and "#BoxCollider" names the component wanted.
    content.write("scenes/Town.json", R"({
      // Comments are allowed.
      "objects": [
        {"name": "Street", "position": [0, 0, 10], "children": [
          {"template": "Car", "name": "Red", "position": [5, 0, 0],
           "components": [{"type": "SceneProbe", "target": "./Body/Door", "targets": ["../Blue"], "box": "../Blue/Wheel#BoxCollider"},
                          {"type": "RigidBody", "mass": 900}],
           "override": {"Body/Door": {"active": false, "components": [{"type": "SceneProbe", "target": "Street/Red"}]},
                        "Wheel": {"position": [2, 0, 0]}},
           "children": [{"name": "Luggage"}]},
          {"template": "Car", "name": "Blue", "components": [{"type": "SceneProbe", "target": null}]}
        ]},
        {"template": "sub/Taxi", "position": [0, 0, -5]},
        {"name": "Watcher", "components": [{"type": "SceneProbe", "box": "Street/Blue/Wheel", "target": "Street/Blue/Body/Door",
                                             "enabled": false}]}
      ]})");

    // Reads and builds the scene by hand instead of through loadSceneNow, so that it can be
    // examined before it becomes the current one.
    auto scenes = std::make_shared<eng::ContentScenes>();
    ASSERT_TRUE(eng::readContentScenes(content.dir.string(), *scenes));
    auto built = eng::loadSceneFromContent(engine, *scenes, "Town", 0);
    ASSERT_NE(built, nullptr);
    // Nothing of the new scene has woken up yet.
    eng::GameObject* red = built->findPath("Street/Red").get();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getComponent<SceneProbe>()->createdCalls, 0);
    // The scene is moved in, not copied, so `red` still points at the same object in the checks
    // below.
    engine.setScene(std::move(built));

    auto& redProbe = component<SceneProbe>("Street/Red");
    EXPECT_EQ(redProbe.speed, 5);  // from the template, kept by the merge
    EXPECT_EQ(redProbe.target.get(), object("Street/Red/Body/Door"));  // the instance's override wins
    // A list in the copy replaces the template's list whole: the template has two targets and Red
    // gives one, so one is left.
    ASSERT_EQ(redProbe.targets.size(), 1u);
    EXPECT_EQ(redProbe.targets[0].get(), object("Street/Blue"));
    // "#BoxCollider" picks the component, and the "../Blue" part goes through Red's parent,
    // Street.
    EXPECT_EQ(redProbe.box.get(), object("Street/Blue/Wheel")->getComponent<eng::BoxCollider>().get());
    // Comes unchanged from the Car template and finds Red's own wheel; a field of the base type
    // accepts the BoxCollider there.
    EXPECT_EQ(redProbe.anyCollider.get(), object("Street/Red/Wheel")->getComponent<eng::BoxCollider>().get());
    EXPECT_EQ(component<eng::RigidBody>("Street/Red").mass, 900);  // added: the template has none
    EXPECT_EQ(object("Street/Red")->tag(), "Vehicle");
    // World position: Street (0, 0, 10) + Red (5, 0, 0) + the overridden wheel (2, 0, 0). With the
    // wheel template's own x of 1 it would be 6.
    EXPECT_EQ(object("Street/Red/Wheel")->position(), eng::Vec3(7, 0, 10));
    EXPECT_FALSE(object("Street/Red/Body/Door")->activeSelf());
    // The template's Door has no components, so the override added this one; its target is a path
    // from the scene root.
    EXPECT_EQ(component<SceneProbe>("Street/Red/Body/Door").target.get(), object("Street/Red"));
    EXPECT_NE(object("Street/Red/Luggage"), nullptr);
    // Wheel and Body from the template, then Luggage: a copy's own children are added to the
    // template's, not put in their place.
    EXPECT_EQ(red->childCount(), 3);

    // Each copy points at its own parts.
    auto& blueProbe = component<SceneProbe>("Street/Blue");
    // An explicit null clears the template's target, which is different from leaving the key out.
    EXPECT_EQ(blueProbe.target.get(), nullptr);
    // Blue says nothing about targets, so it keeps both of the template's entries, found among its
    // own parts.
    EXPECT_EQ(blueProbe.targets[0].get(), object("Street/Blue/Wheel"));
    EXPECT_EQ(blueProbe.targets[1].get(), object("Street/Blue/Body"));
    auto& blueWheel = component<SceneProbe>("Street/Blue/Wheel");
    // The wheel template's ".." leads to whatever holds the copy, here Blue.
    EXPECT_EQ(blueWheel.target.get(), object("Street/Blue"));
    EXPECT_EQ(blueWheel.box.get(), object("Street/Blue/Wheel")->getComponent<eng::BoxCollider>().get());

    EXPECT_EQ(component<SceneProbe>("Taxi").label, "taxi");
    // Passed down through two templates: Car sets 5, and neither sub/Taxi nor the scene changes
    // it.
    EXPECT_EQ(component<SceneProbe>("Taxi").speed, 5);
    EXPECT_EQ(object("Taxi")->position(), eng::Vec3(0, 0, -5));

    auto& watcher = component<SceneProbe>("Watcher");
    EXPECT_FALSE(watcher.isEnabled());
    // With no "#" part the field's type decides which component is meant. The reference resolves
    // although the component holding it is disabled.
    EXPECT_EQ(watcher.box.get(), object("Street/Blue/Wheel")->getComponent<eng::BoxCollider>().get());
    // It was 0 before setScene and is 1 now with no frame in between, so making the scene current
    // is what wakes it.
    EXPECT_EQ(redProbe.createdCalls, 1);
}

TEST_F(SceneLoaderTest, NamesNeverReachFilesOutsideTheContentFolder) {
    // Sits beside the content folder and borrows its name, so folders with different names do not
    // share the file.
    const fs::path outside = content.dir.parent_path() / (content.dir.filename().string() + "-outside.json");
    // A real, well-formed scene, so a refusal must come from where the file lies and not from its
    // being missing or broken.
    std::ofstream(outside) << R"({"objects": []})";
    // Its own path lies inside the folder, so looking at the name alone would let it through; the
    // link has to be followed to see where it leads.
    fs::create_symlink(outside, content.dir / "scenes" / "Linked.json");
    content.write("scenes.json", "[" +
        std::string(R"({"name": "Up", "file": "../)") + outside.filename().string() + R"("},)" +
        R"({"name": "Absolute", "file": ")" + outside.string() + R"("},)" +
        R"({"name": "Linked", "file": "scenes/Linked.json"},)" +
        R"({"name": "Tpl", "file": "scenes/Tpl.json"}])");
    content.write("scenes/Tpl.json", R"({"objects": [{"template": "../../x"}]})");
    // The list itself is accepted: these paths are judged when a scene is loaded, each with its
    // own reason.
    ASSERT_TRUE(eng::installContentScenes(engine, content.dir.string()));
    const std::pair<const char*, const char*> cases[] = {{"Up", "\"..\" is not allowed"},
                                                        {"Absolute", "absolute paths are not allowed"},
                                                        {"Linked", "leads outside the content folder"},
                                                        {"Tpl", "not a template name"},
                                                        {"Unlisted", "no scene named \"Unlisted\""}};
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        const size_t mark = eng::log().captured().size();
        EXPECT_FALSE(engine.loadSceneNow(name));
        const auto errors = errorsSince(mark);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(reason), std::string::npos) << errors[0];
    }
    // The fixture's first scene is still the current one after all five refusals.
    EXPECT_EQ(engine.scene()->name(), "Test");
    // Lies outside the content folder, so removing that folder would leave it behind.
    fs::remove(outside);
}

TEST_F(SceneLoaderTest, ABadBuildListIsRefusedAndLeavesTheEngineAsItWas) {
    // Entries count from 0, so the second use of a name is reported at /1/name. A mistake in the
    // document as a whole has the place "/".
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"name": "A", "file": "scenes/A.json"}, {"name": "A", "file": "scenes/B.json"}])", "/1/name: scene \"A\" is listed twice"},
        {R"([{"name": "A"}])", "/0: missing \"file\""},
        {R"({"name": "A"})", "/: expected an array"},
        {"[]", "the build list is empty"},
    };
    for (const auto& [text, expected] : cases) {
        content.write("scenes.json", text);
        const size_t mark = eng::log().captured().size();
        EXPECT_FALSE(eng::installContentScenes(engine, content.dir.string()));
        const auto errors = errorsSince(mark);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(expected), std::string::npos) << errors[0];
    }
    // No part of a refused list may stay, not even the good first entry of the list with the
    // repeated name.
    EXPECT_TRUE(engine.buildList().empty());
}

TEST_F(SceneLoaderTest, TemplateFanOutIsCappedByTheObjectLimit) {
    eng::scene::MemoryTemplates templates;
    // Ten copies per level, six levels: a million objects if nothing stopped it.
    for (int level = 0; level < 6; ++level) {
        std::string children;
        // Each copy names the next level's template, with a comma before every entry but the
        // first.
        for (int i = 0; i < 10; ++i) children += (i ? "," : "") + std::string(R"({"template": "L)") + std::to_string(level + 1) + "\"}";
        templates.texts["L" + std::to_string(level)] = R"({"name": "N", "children": [)" + children + "]}";
    }
    // The last level holds nothing. Built in full, L0 to L6 would come to 1 + 10 + 100 + ... +
    // 1,000,000 = 1,111,111 objects from a few short texts.
    templates.texts["L6"] = R"({"name": "Leaf"})";
    eng::scene::LoadLimits limits;
    limits.maxObjects = 5000;
    const size_t mark = eng::log().captured().size();
    // No files are involved: the scene and the templates are given as text, and the build has to
    // give up when it passes the limit set above.
    auto s = eng::buildSceneFromText(engine, "Big", -1, {"big.json", R"({"objects": [{"template": "L0"}]})"}, templates, limits);
    EXPECT_EQ(s, nullptr);
    const auto errors = errorsSince(mark);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("more than 5000 objects"), std::string::npos) << errors[0];
}

TEST_F(SceneLoaderTest, TemplatesNestDeeperThanTheLimitAreRefused) {
    eng::scene::MemoryTemplates templates;
    // T0 copies T1, T1 copies T2 and so on to T10. The names all differ, so the depth limit has to
    // stop this and not the cycle check.
    for (int i = 0; i < 10; ++i) templates.texts["T" + std::to_string(i)] = R"({"template": "T)" + std::to_string(i + 1) + "\"}";
    templates.texts["T10"] = R"({"name": "Deep"})";
    const size_t mark = eng::log().captured().size();
    // Passes no limits, so the default depth applies.
    EXPECT_EQ(eng::buildSceneFromText(engine, "Deep", -1, {"deep.json", R"({"objects": [{"template": "T0"}]})"}, templates), nullptr);
    const auto errors = errorsSince(mark);
    ASSERT_EQ(errors.size(), 1u);
    // T0 is the first level and T7 the eighth, so T7's request for T8 would be the ninth; the
    // error names the template that asks, not the one it asks for.
    EXPECT_NE(errors[0].find("templates/T7.json: /template: templates nested deeper than 8 levels"), std::string::npos) << errors[0];
}

}  // namespace
