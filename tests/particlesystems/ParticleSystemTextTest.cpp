// Reading a particle-system helper's property text by its fixed positions,
// and refusing texts that do not hold them.
#include "particlesystems/ParticleSystemText.h"

#include <gtest/gtest.h>

using namespace particlesystems;

namespace {

// "ParticleSystem", 11 characters, the name, CR, 10 characters, the
// capacity field, CR LF, the script.
std::string Text(const std::string& name, const std::string& capacity, const std::string& script = "S")
{
    return "ParticleSystem" + std::string(11, '.') + name + "\r" + std::string(10, '-') + capacity +
           "\r\n" + script;
}

} // namespace

TEST(ParticleSystemText, ReadsNameCapacityAndScript)
{
    const struct {
        std::string text;
        std::string name;
        int32_t capacity;
        std::string script;
    } cases[] = {
        {Text("Smoke", "500", "public shader(x,y,z,t)\r\n{\r\n}\r\n"), "Smoke", 500,
         "public shader(x,y,z,t)\r\n{\r\n}\r\n"},
        // Capacity as C reads it: blanks, a sign, digits, anything after ignored.
        {Text("m", "  +42 particles"), "m", 42, "S"},
        {Text("m", "\t7"), "m", 7, "S"},
        {Text("m", "none"), "m", 0, "S"},
        {Text("m", "-0"), "m", 0, "S"},
        {Text("m", "307200"), "m", 307200, "S"},
        {Text("m", "000000000000000000012"), "m", 12, "S"},
        // An empty name and an empty script are texts too.
        {Text("", "1", ""), "", 1, ""},
        // The skipped characters are not looked at, carriage returns included.
        {"ParticleSystem\r\r\r\r\r\r\r\r\r\r\rname\r\r\r\r\r\r\r\r\r\r\r9\r\nX", "name", 9, "X"},
        {Text(std::string(255, 'n'), "1"), std::string(255, 'n'), 1, "S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ParticleSystemText out;
        std::string reason;
        ASSERT_TRUE(ReadParticleSystemText(c.text, out, reason)) << reason;
        EXPECT_EQ(out.materialName, c.name);
        EXPECT_EQ(out.capacity, c.capacity);
        EXPECT_EQ(out.script, c.script);
    }
}

TEST(ParticleSystemText, RefusesWhatItCannotRead)
{
    const std::string full = Text("Smoke", "500");
    const struct {
        std::string text;
        const char* reason; // a part of the reason given
    } cases[] = {
        {"particleSystem" + full.substr(14), "does not start"},
        {"ParticleSystem", "ends before its material name"},
        {"ParticleSystem" + std::string(10, '.'), "ends before its material name"},
        {"ParticleSystem" + std::string(11, '.') + "Smoke", "material name line does not end"},
        {"ParticleSystem" + std::string(11, '.') + "Smoke\n500\n", "material name line does not end"},
        {Text(std::string(256, 'n'), "1"), "256 characters long; at most 255"},
        {full.substr(0, full.find('\r') + 10), "ends before its capacity"},
        {full.substr(0, full.rfind('\r')), "capacity line does not end"},
        {full.substr(0, full.rfind('\r') + 1), "ends inside the line end"},
        {Text("m", "-1"), "\"-1\" is negative"},
        {Text("m", " -2147483648"), "is negative"},
        {Text("m", "307201"), "above the largest allowed, 307200"},
        {Text("m", "99999999999999999999"), "above the largest allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ParticleSystemText out;
        std::string reason;
        EXPECT_FALSE(ReadParticleSystemText(c.text, out, reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}
