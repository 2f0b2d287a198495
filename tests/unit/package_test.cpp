/*
 * Checks component registration, the starting and stopping of units, and the palette icons.
 * Registration and the load state outlive a single call, so each test puts back what it changes:
 * the list is cleared, and each Initialize is matched by a Finalize.
 */
#include <gtest/gtest.h>

#include "orvista/IWOrvistaCommon.h"
#include "orvista/IWOrvistaReg.h"
#include "orvista/VeyraIW11OrvistaXE.h"
#include "orvista/platform/ComponentRegistry.h"

using namespace orvista;

TEST(Package, RegistersTheThreeComponentsInOrderOnTheirPage) {
  platform::ClearRegisteredComponents();
  Register();
  auto Entries = platform::RegisteredComponents();
  // Stops the test here if the count is wrong, before the loop indexes the entries.
  ASSERT_EQ(Entries.size(), 3u);
  const char* Expected[] = {"TOrvista", "TOrvistaGeocoding", "TOrvistaReverseGeocoding"};
  for (size_t I = 0; I < 3; ++I) {
    EXPECT_EQ(Entries[I].Page, "Veyra IW Orvista");
    EXPECT_EQ(Entries[I].Class.ClassName, Expected[I]);
    TComponent Owner(nullptr);
    TComponent* Made = Entries[I].Class.Create(&Owner); // owned, freed with Owner
    EXPECT_EQ(Made->ClassName(), Expected[I]);
  }
  platform::ClearRegisteredComponents();
}

TEST(Package, UnitsStartOnceAndStopInReverse) {
  EXPECT_EQ(package::kDescription, "Veyra IntraWeb Orvista");
  EXPECT_EQ(package::ContainedUnits().size(), 15u);
  auto Started = package::Initialize();
  ASSERT_EQ(Started.size(), 14u);
  EXPECT_EQ(Started.front(), "IWOrvistaBase");
  EXPECT_EQ(Started.back(), "VeyraIW11OrvistaXE");
  EXPECT_TRUE(package::Initialize().empty()); // loaded twice: nothing starts again
  // Two loads need two unloads: the first only undoes the repeated load, the second stops the
  // units.
  EXPECT_TRUE(package::Finalize().empty());
  auto Stopped = package::Finalize();
  ASSERT_EQ(Stopped.size(), 14u);
  EXPECT_EQ(Stopped.front(), "VeyraIW11OrvistaXE");
  EXPECT_EQ(Stopped.back(), "IWOrvistaBase");
}

TEST(Package, PaletteIconsAre24By24EightBitBitmaps) {
  for (const char* Name : {"TORVISTA", "TORVISTAGEOCODING", "TORVISTAREVERSEGEOCODING"}) {
    // The size adds up as a 40-byte header, 256 palette entries of 4 bytes and 24 * 24 pixels: 40
    // + 1024 + 576 = 1640.
    std::vector<uint8_t> Icon = package::PaletteIcon(Name);
    ASSERT_EQ(Icon.size(), 1640u) << Name;
    // Reads little-endian: bytes 0, 1, 0, 0 give 256.
    auto Read = [&Icon](size_t At, int Bytes) {
      uint32_t Value = 0;
      for (int I = 0; I < Bytes; ++I)
        Value |= uint32_t(Icon[At + I]) << (8 * I);
      return Value;
    };
    EXPECT_EQ(Read(0, 4), 40u);
    EXPECT_EQ(Read(4, 4), 24u);
    EXPECT_EQ(Read(8, 4), 24u);
    EXPECT_EQ(Read(14, 2), 8u);
    EXPECT_EQ(Read(32, 4), 256u);
  }
  // Names are matched case-sensitively; an unknown one gives an empty result.
  EXPECT_TRUE(package::PaletteIcon("TOrvista").empty());
  EXPECT_NE(package::PaletteIcon("TORVISTA"), package::PaletteIcon("TORVISTAGEOCODING"));
}
