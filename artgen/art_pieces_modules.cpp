// Pictures of the page "more": the corner badges of the module buttons, the WeChat item's two
// backgrounds and its buttons, and the tall preview cards of the maker's apps and the edition, one
// for each language.

#include <array>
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

// The words of a preview card in one language.
struct CardWords {
  const char* title;
  const char* line1;
  const char* line2;
};

// A preview card's picture and its words, in the languages of kCardLanguages.
struct PreviewCard {
  const char* name;
  const char* glyph;
  Color color;
  std::array<CardWords, 4> words;
};

constexpr std::array<const char*, 4> kCardLanguages = {"en", "zh-Hans", "zh-Hant", "ja"};

// A tall card of one of the maker's apps, shown by the preview over the dimmed screen.
ArtPiece previewCard(const std::string& name, const char* glyph, Color color, CardWords words) {
  return {name, {286, 420}, [=](Canvas& c) {
            c.panel(c.bounds(), 14, slateRaised(), slateDeep());
            c.panel(Rect(0, 0, 286, 200), 14, color, withAlpha(color, 0.55));
            c.icon(glyph, {143, 100}, 110, inkBright());
            c.label(words.title, Rect(0, 220, 286, 34), 22, inkBright());
            c.label(words.line1, Rect(10, 262, 266, 24), 14, inkMuted(), false);
            c.label(words.line2, Rect(10, 288, 266, 24), 14, inkMuted(), false);
          }};
}

// The card is drawn once a language, into that language's folder, where the named-picture lookup
// finds it by the one name the code gives.
void addPreviewCard(std::vector<ArtPiece>& pieces, const PreviewCard& card) {
  for (std::size_t language = 0; language < kCardLanguages.size(); ++language) {
    pieces.push_back(previewCard(std::string(kCardLanguages[language]) + ".lproj/" + card.name, card.glyph, card.color,
                                 card.words[language]));
  }
}

// The maker's apps and the edition, each card's words in English, Simplified and Traditional
// Chinese and Japanese; the titles are the module names of each language.
std::vector<PreviewCard> previewCards() {
  const Color sky = fullCycleBlue();
  const std::array<CardWords, 4> corvaneClean = {{{"Corvane", "Deep cleaning", "frees more space"},
                                                 {"CorvanePro", "深度清理", "释放更多空间"},
                                                 {"CorvanePro", "深度清理", "釋放更多空間"},
                                                 {"Corvane", "徹底クリーニング", "空き容量を増やします"}}};
  const std::array<CardWords, 4> corvaneSwitches = {{{"Corvane", "More switches", "to save power"},
                                                    {"CorvanePro", "更多省电开关", "一键切换"},
                                                    {"CorvanePro", "更多省電開關", "一鍵切換"},
                                                    {"Corvane", "省電力スイッチをもっと", "ワンタップで切り替え"}}};
  return {
      {"appModulePreviewView_weather.png", "wb_sunny", amber(),
       {{{"Weather", "Today, tomorrow and the week", "at a glance, wherever you are"},
         {"天气预报", "今天、明天和一周的天气", "随时随地，一目了然"},
         {"天氣預報", "今天、明天和一週的天氣", "隨時隨地，一目了然"},
         {"天気", "今日・明日・一週間の天気", "どこにいても、ひと目でわかる"}}}},
      {"recommendJDversion_skimbra.png", "public", sky,
       {{{"Skimbra", "A light, quick browser", "with pages that load in a blink"},
         {"Skimbra浏览器", "轻巧快速的浏览器", "网页转眼就打开"},
         {"Skimbra瀏覽器", "輕巧快速的瀏覽器", "網頁轉眼就開啟"},
         {"Skimbra", "軽くて速いブラウザ", "ページがすぐに開きます"}}}},
      {"appModulePreviewView_flashlight.png", "flashlight_on", amber(),
       {{{"Flashlight", "One tap for light", "and a screen light for the dark"},
         {"手电筒", "轻点一下就有光", "暗处还有屏幕补光"},
         {"手電筒", "輕點一下就有光", "暗處還有螢幕補光"},
         {"懐中電灯", "タップひとつで明かり", "暗い所では画面ライトも"}}}},
      {"recommendJDversion_Free1.png", "battery_charging_full", accentSoft(), corvaneSwitches},
      {"recommendJDversion_Free2.png", "bolt", accentSoft(),
       {{{"Corvane", "Precise reminders in the background", "tell you the moment it is full"},
         {"CorvanePro", "后台精准提醒", "充满即知"},
         {"CorvanePro", "後台精準提醒", "充滿即知"},
         {"Corvane", "バックグラウンドで正確に通知", "満充電をすぐにお知らせ"}}}},
      {"recommendJDversion_Free3.png", "cleaning_services", accentSoft(), corvaneClean},
      {"recommendJDversion_clear.png", "cleaning_services", accentSoft(), corvaneClean},
      {"recommendJDversion_other.png", "battery_charging_full", accentSoft(), corvaneSwitches},
  };
}

}  // namespace

std::vector<ArtPiece> modulePieces() {
  const Color sky = fullCycleBlue();
  std::vector<ArtPiece> pieces = {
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
  };
  for (const PreviewCard& card : previewCards()) addPreviewCard(pieces, card);
  return pieces;
}

}  // namespace art
