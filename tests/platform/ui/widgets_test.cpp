/*
 * Checks widgets as plain data, without running a frame: what they report about themselves, how
 * fill and slider values are kept in range, and what a sprite lookup gives for an unknown name.
 * Each test builds its own engine, sets values and reads them back. A slider also drives the fill
 * amount of its "Fill" child image, so the range checks read both.
 */
#include <gtest/gtest.h>

#include "part.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/widgets.h"

using namespace engine;

TEST(Widgets, DescribeTheirStateForTools) {
    Engine e;
    SceneObject& canvas = ui::MakeCanvas(e);
    SceneObject& bar = ui::MakeImage(e, canvas, "iHpValue", ui::Centered({0, 0}, {300, 40}), "iHpGreen");
    Image& image = Part<Image>(bar);
    image.SetFillAmount(0.75f);
    image.SetEnabled(false);
    SceneObject& gold = ui::MakeText(e, canvas, "tGold", ui::Centered({0, 100}, {300, 80}), "1200");
    SceneObject& wave = ui::MakeSlider(e, canvas, "waveProgress", ui::Centered({0, 200}, {600, 30}));
    Part<Slider>(wave).SetValue(0.4f);

    // Every component writes into the same JSON object, so the result is one flat description of
    // the whole scene object.
    auto describe = [](const SceneObject& o) {
        nlohmann::json out = nlohmann::json::object();
        for (auto& c : o.components()) c->Describe(out);
        return out;
    };
    nlohmann::json b = describe(bar);
    EXPECT_EQ(b["sprite"], "iHpGreen");
    EXPECT_FLOAT_EQ(b["fill"].get<float>(), 0.75f);
    EXPECT_EQ(b["enabled"], false);
    EXPECT_EQ(describe(gold)["text"], "1200");
    EXPECT_FLOAT_EQ(describe(wave)["value"].get<float>(), 0.4f);
}

TEST(Widgets, FillAndSliderValuesStayInRange) {
    Engine e;
    SceneObject& canvas = ui::MakeCanvas(e);
    Image& image = Part<Image>(ui::MakeImage(e, canvas, "bar", ui::Stretch(), ""));
    struct Row {
        float given, fill;
    };
    // NaN needs a rule of its own, as ordering comparisons with it are false and a plain clamp
    // would let it through; it counts as empty.
    for (Row row : {Row{-0.5f, 0.0f}, Row{1.5f, 1.0f}, Row{NAN, 0.0f}, Row{0.3f, 0.3f}}) {
        image.SetFillAmount(row.given);
        EXPECT_FLOAT_EQ(image.fillAmount(), row.fill) << row.given;
    }

    // The last three arguments are minimum, maximum and value: (15 - 10) / (20 - 10) fills half.
    SceneObject& s = ui::MakeSlider(e, canvas, "s", ui::Stretch(), "", "", 10, 20, 15);
    Slider& slider = Part<Slider>(s);
    Image& fill = *s.FindChild("Fill")->GetComponent<Image>();
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.5f);
    slider.SetValue(25);
    EXPECT_FLOAT_EQ(slider.value(), 20.0f);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1.0f);
    slider.SetRange(40, 30);  // upside down: swapped, value pulled into range
    EXPECT_FLOAT_EQ(slider.minValue(), 30.0f);
    EXPECT_FLOAT_EQ(slider.value(), 30.0f);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.0f);
    // A range of zero width has no meaningful fraction (0 / 0), so the normalised value is fixed
    // at 0.
    slider.SetRange(5, 5);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.0f);
}

TEST(SpriteLibrary, UnknownNamesDrawAsAPlainRoundedRectangle) {
    engine::Engine engine;  // a fresh engine has no sprites
    SpriteLibrary::Get(engine).Register("iLock", {.shape = SpriteShape::Glyph, .fill = {0, 0, 0, 0.6f}, .glyph = "L"});
    EXPECT_TRUE(SpriteLibrary::Get(engine).Has("iLock"));
    EXPECT_EQ(SpriteLibrary::Get(engine).Find("iLock").glyph, "L");
    SpriteDesc unknown = SpriteLibrary::Get(engine).Find("iNeverRegistered");
    // Has is asked after Find, so this also shows that looking up an unknown name does not
    // register it.
    EXPECT_FALSE(SpriteLibrary::Get(engine).Has("iNeverRegistered"));
    EXPECT_EQ(unknown.shape, SpriteShape::RoundedRect);
    EXPECT_EQ(unknown.fill, glm::vec4(1.0f));
    EXPECT_TRUE(unknown.glyph.empty());
}
