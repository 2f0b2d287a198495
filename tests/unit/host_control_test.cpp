// The control base: HTML names, form membership and the common asynchronous properties.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orvista/platform/IWControl.h"
#include "orvista/platform/IWForm.h"

namespace orvista::test {
namespace {

using namespace platform;

TEST(HostControl, HTMLNameMustBeAnIdentifier) {
  // Without an owner there is no form to compare names with, so only the spelling is tested.
  TIWControl Control(nullptr);
  for (const char* Good : {"MAP1", "_x", "a_1_B"}) {
    Control.SetHTMLName(Good);
    EXPECT_EQ(Control.HTMLName(), Good);
  }
  // A dot is refused too, which matters because callback names such as "R1.Record" use it to
  // separate the control from the callback.
  for (const char* Bad : {"", "1MAP", "MAP-1", "MAP 1", "a.b", "x\"y", "é"})
    EXPECT_THROW(Control.SetHTMLName(Bad), EIWHTMLNameError) << Bad;
  EXPECT_EQ(Control.HTMLName(), "a_1_B"); // a refused name changes nothing
  // The component name stands for the HTML name until one is set, so it is checked too.
  TIWControl Unnamed(nullptr);
  EXPECT_THROW(Unnamed.SetName("not valid"), EIWHTMLNameError);
}

TEST(HostControl, HTMLNameIsUniqueWithinItsFormAndFollowsTheNameUntilSet) {
  TIWForm Form;
  // The form owns the controls created on it, so Second is never deleted here.
  auto* First = new TIWControl(&Form);
  First->SetName("MAP1");
  EXPECT_EQ(First->HTMLName(), "MAP1");
  auto* Second = new TIWControl(&Form);
  EXPECT_THROW(Second->SetName("MAP1"), EIWHTMLNameError);
  EXPECT_THROW(Second->SetHTMLName("MAP1"), EIWHTMLNameError);
  Second->SetHTMLName("MAP2");
  EXPECT_EQ(Form.FindControl("MAP2"), Second);
  EXPECT_EQ(Second->HTMLControlImplementation()->GetIWCLName(), "MAP2IWCL");
  delete First; // leaves the form, freeing its name
  EXPECT_EQ(Form.ControlCount(), 1);
  // This very name was refused above while First held it.
  Second->SetHTMLName("MAP1");
  EXPECT_EQ(Form.FindControl("MAP1"), Second);
}

TEST(HostControl, RenderAsyncCarriesIdTypeAndTheElevenCommonProperties) {
  TIWControl Control(nullptr);
  Control.SetHTMLName("MAP1");
  Control.SetLeft(5);
  Control.SetTop(6);
  Control.SetWidth(400);
  Control.SetHeight(250);
  Control.SetVisible(false);
  Control.SetTabOrder(3);
  Control.SetWebColor(clWhite);
  Control.WebFont()->SetColor(clBtnFace); // a system colour is resolved
  Control.WebFont()->SetBold(true);
  auto Tag = Control.RenderAsync(nullptr);
  // The text is compared whole, so attribute order counts as well. Properties not set above show
  // their defaults, such as zindex 0, and the quotes around the font name are escaped.
  EXPECT_EQ(Tag->Render(), "<control id=\"MAP1\" type=\"TIWControl\" visible=\"false\" "
                           "enabled=\"true\" left=\"5\" top=\"6\" width=\"400\" height=\"250\" "
                           "zindex=\"0\" tabindex=\"3\" bgcolor=\"#FFFFFF\" fontcolor=\"#F0F0F0\" "
                           "font=\"bold 8pt &quot;Tahoma&quot;\"/>");
  // The 2 stands for id and type, and the other eleven run from visible to font.
  EXPECT_EQ(Tag->ParamCount(), 2 + IWAsyncPropertyCount);
  EXPECT_EQ(WebColorToCSS(clNone), "");
  // The lowest byte is red: 0x11 red, 0x22 green and 0x33 blue come out in the reverse order of
  // the number.
  EXPECT_EQ(WebColorToCSS(0x00332211), "#112233");
}

TEST(HostControl, SettersInvalidateTheControl) {
  TIWControl Control(nullptr);
  // Clears whatever construction may have set, so the flag can only come from SetWidth.
  Control.ClearInvalidated();
  Control.SetWidth(10);
  EXPECT_TRUE(Control.Invalidated());
}

} // namespace
} // namespace orvista::test
