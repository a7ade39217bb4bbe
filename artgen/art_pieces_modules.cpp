// Pictures of the page "more": the corner badges of the module buttons, the WeChat item's two
// backgrounds and its buttons, and the tall preview cards of the maker's apps and the edition.

#include <string>
#include <vector>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

// A small round mark for the top-right corner of a 70-point module button.
ArtPiece cornerMark(const char* name, const char* glyph, Color fill) {
  return {name, {16, 16}, [glyph, fill](Canvas& c) {
            c.badge({8, 8}, 7.5, fill, inkBright());
            c.icon(glyph, {8, 8}, 10, inkBright());
          }};
}

ArtPiece cornerText(const char* name, const char* text, Color fill, double width) {
  return {name, {width, 16}, [text, fill, width](Canvas& c) {
            c.panel(Rect(0.5, 0.5, width - 1, 15), 7.5, fill, fill);
            c.outline(Rect(0.5, 0.5, width - 1, 15), 7.5, inkBright(), 1);
            c.label(text, Rect(0, 0, width, 16), 9, inkBright());
          }};
}

ArtPiece weChatButton(const char* name, Color top, Color bottom) {
  return {name, {130, 40}, [top, bottom](Canvas& c) {
            c.panel(Rect(1, 1, 128, 38), 8, top, bottom);
            c.outline(Rect(1, 1, 128, 38), 8, withAlpha(inkBright(), 0.35), 1);
          }};
}

// The invitation behind the two buttons; the buttons sit at y 360 (3.5 inch) or 430 (4 inch).
void weChatBack(Canvas& c) {
  c.panel(c.bounds(), 0, slate(), slateDeep());
  c.badge({160, 130}, 62, withAlpha(accent(), 0.16), withAlpha(accent(), 0.5));
  c.icon("chat", {160, 130}, 72, accent());
  c.label("关注官方微信 corvane", Rect(0, 212, 320, 30), 20, inkBright());
  c.label("充电知识、电池保养一问就答", Rect(0, 246, 320, 22), 14, inkMuted(), false);
  c.label("活动消息第一时间送达", Rect(0, 270, 320, 22), 14, inkMuted(), false);
  c.hairline(310, 40, 280, hairline());
}

void weChatSteps(Canvas& c) {
  c.panel(c.bounds(), 0, slate(), slateDeep());
  c.label("四步关注 corvane", Rect(0, 24, 320, 32), 20, inkBright());
  const char* steps[][3] = {{"1", "打开微信", "点右上角的「+」"},
                            {"2", "添加朋友", "选择「公众号」"},
                            {"3", "搜索 corvane", "在结果里点选 corvane"},
                            {"4", "点「关注」", "有问题直接发消息给我们"}};
  const char* glyphs[] = {"chat", "person_add", "search", "favorite"};
  for (int step = 0; step < 4; ++step) {
    const double top = 80 + step * 355;
    c.panel(Rect(20, top, 280, 330), 12, slateRaised(), slateDeep());
    c.badge({52, top + 34}, 16, accent(), inkBright());
    c.label(steps[step][0], Rect(36, top + 18, 32, 32), 16, slateDeep());
    c.label(steps[step][1], Rect(76, top + 18, 200, 32), 18, inkBright());
    c.icon(glyphs[step], {160, top + 170}, 120, withAlpha(accent(), 0.8));
    c.label(steps[step][2], Rect(20, top + 280, 280, 28), 15, inkMuted(), false);
  }
}

// A tall card of one of the maker's apps, shown by the preview over the dimmed screen.
ArtPiece previewCard(const char* name, const char* glyph, Color color, const char* title, const char* line1,
                     const char* line2) {
  return {name, {286, 420}, [=](Canvas& c) {
            c.panel(c.bounds(), 14, slateRaised(), slateDeep());
            c.panel(Rect(0, 0, 286, 200), 14, color, withAlpha(color, 0.55));
            c.icon(glyph, {143, 100}, 110, inkBright());
            c.label(title, Rect(0, 220, 286, 34), 22, inkBright());
            c.label(line1, Rect(10, 262, 266, 24), 14, inkMuted(), false);
            c.label(line2, Rect(10, 288, 266, 24), 14, inkMuted(), false);
          }};
}

}  // namespace

std::vector<ArtPiece> modulePieces() {
  const Color sky = fullCycleBlue();
  return {
      cornerText("appmodule_new.png", "NEW", alert(), 28),
      cornerText("appmodule_weChatOne.png", "1", alert(), 16),
      cornerMark("appmodule_tuijian.png", "thumb_up", amber()),
      cornerMark("appmodule_servertuijian.png", "star", sky),
      cornerMark("appmodule_pro.png", "workspace_premium", accentSoft()),
      weChatButton("appmodule_weChat_open.png", accent(), accentSoft()),
      weChatButton("appmodule_weChat_open_press.png", accentSoft(), accentSoft()),
      weChatButton("appmodule_weChat_how.png", slateHigh(), slateRaised()),
      weChatButton("appmodule_weChat_how_press.png", slateRaised(), slateRaised()),
      {"appmodule_WeChatShowBack.png", {320, 568}, weChatBack},
      {"appmodule_WeChatShowBackLong.png", {320, 1635}, weChatSteps},
      previewCard("appModulePreviewView_weather.png", "wb_sunny", amber(), "Weather", "Today, tomorrow and the week",
                  "at a glance, wherever you are"),
      previewCard("recommendJDversion_skimbra.png", "public", sky, "Skimbra", "A light, quick browser",
                  "with pages that load in a blink"),
      previewCard("appModulePreviewView_flashlight.png", "flashlight_on", amber(), "Flashlight", "One tap for light",
                  "and a screen light for the dark"),
      previewCard("recommendJDversion_Free1.png", "battery_charging_full", accentSoft(), "CorvanePro",
                  "更多省电开关", "一键切换"),
      previewCard("recommendJDversion_Free2.png", "bolt", accentSoft(), "CorvanePro", "后台精准提醒", "充满即知"),
      previewCard("recommendJDversion_Free3.png", "cleaning_services", accentSoft(), "CorvanePro", "深度清理",
                  "释放更多空间"),
      previewCard("recommendJDversion_clear.png", "cleaning_services", accentSoft(), "Corvane", "Deep cleaning",
                  "frees more space"),
      previewCard("recommendJDversion_other.png", "battery_charging_full", accentSoft(), "Corvane", "More switches",
                  "to save power"),
  };
}

}  // namespace art
