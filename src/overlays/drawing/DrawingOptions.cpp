// The drawing options, the commands that change a page's drawing during a callback,
// and what a page that edits or draws carries: the drawing module and its start.
#include "orvista/IWOrvistaDrawing.h"

#include "map/RenderCache.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaPolygons.h"
#include "orvista/platform/Settings.h"

namespace orvista {

const char* DrawingModeName(TDrawingMode Mode) {
  switch (Mode) {
  case dmMarker:
    return "marker";
  case dmPolyline:
    return "polyline";
  case dmPolygon:
    return "polygon";
  case dmCircle:
    return "circle";
  case dmRectangle:
    return "rectangle";
  case dmNone:
    break;
  }
  return "";
}

namespace {
// OVDrawing.NAME("H",ARGUMENT); the module is there only on a page rendered with
// drawing in use, and a command for a page without it does nothing.
void SendDrawingCommand(TOrvista& Map, std::string_view Name, std::string_view Argument) {
  std::string Script = "window.OVDrawing&&OVDrawing.";
  Script.append(Name).append("(\"");
  AppendScriptString(Script, Map.HTMLName());
  Script.append("\",").append(Argument).append(");");
  Map.ExecJScript(std::move(Script));
}
} // namespace

void TDrawingOptions::SetMode(TDrawingMode Value) {
  FMode = Value;
  SendDrawingCommand(*FOrvista, "setMode", std::string("\"") + DrawingModeName(Value) + "\"");
}

void TDrawingOptions::SetToolbar(bool Value) {
  FToolbar = Value;
  SendDrawingCommand(*FOrvista, "setToolbar", Value ? "true" : "false");
}

TDrawingOptions* TOrvista::Drawing() {
  if (!FDrawing) FDrawing = std::make_unique<TDrawingOptions>(this);
  return FDrawing.get();
}

bool TOrvista::UsesDrawing() const {
  if (FDrawing && FDrawing->InUse()) return true;
  for (int Index = 0; Index < FPolylines->Count(); ++Index)
    if (FPolylines->GetItem(Index)->Polyline()->Editable()) return true;
  for (int Index = 0; Index < FPolygons->Count(); ++Index)
    if (FPolygons->GetItem(Index)->Polygon()->Editable()) return true;
  return false;
}

std::string TOrvista::DrawingPageScript() const {
  const TDrawingOptions Defaults(nullptr);
  const TDrawingOptions& Options = FDrawing ? *FDrawing : Defaults;
  std::string Out = "<script src=\"";
  Out.append(platform::BasePathOf(*platform::Settings()));
  Out += "/maps/drawing.js\"></script>\r<script>OVDrawing.attach(\"";
  AppendScriptString(Out, HTMLName());
  Out += "\",{mode:\"";
  Out += DrawingModeName(Options.Mode());
  Out += Options.Toolbar() ? "\",toolbar:true,stroke:\"" : "\",toolbar:false,stroke:\"";
  AppendColorToHTML(Out, Options.StrokeColor());
  Out += "\",fill:\"";
  AppendColorToHTML(Out, Options.FillColor());
  Out += "\",width:";
  AppendInteger(Out, Options.StrokeWidth());
  // A later map of the form names the namespace of its page script's names.
  if (!FRenderCache->Namespace.empty()) {
    Out += ",ns:\"";
    AppendScriptString(Out, FRenderCache->Namespace);
    Out += '"';
  }
  Out += "});</script>\r";
  return Out;
}

} // namespace orvista
