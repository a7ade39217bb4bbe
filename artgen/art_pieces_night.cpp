// Pictures of the night screen and its settings, the medal banner and header, the skin and
// wallpaper lists, the weather pages and the share menus.

#include <string>
#include <utility>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"
#include "artgen/weather_icon_glyphs.h"

namespace art {

namespace {

// A full-screen sky: the night slate deepening towards the top, lit a little from below.
void sky(Canvas& c, const Color& top, const Color& bottom) { c.panel(c.bounds(), 0, top, bottom); }

void softGlow(Canvas& c, Point center, double radius, const Color& color) {
  c.context().drawRadialGradient(platform::Gradient::evenlySpaced({color, withAlpha(color, 0)}), center, 0, center, radius);
}

void plateButton(Canvas& c, bool pressed) {
  c.panel(c.bounds(), kCornerRadius, pressed ? slateDeep() : slateHigh(), pressed ? slate() : slateRaised());
  c.outline(c.bounds(), kCornerRadius, pressed ? accentSoft() : hairline());
}

void addNightScreen(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"screensaver_background_img_day.png", {320, 568},
                    [](Canvas& c) { sky(c, Color::fromRGB255(64, 86, 120), Color::fromRGB255(40, 50, 66)); }});
  pieces.push_back({"screensaver_background_img_middle.png", {320, 568},
                    [](Canvas& c) { sky(c, Color::fromRGB255(52, 56, 86), Color::fromRGB255(36, 38, 50)); }});
  pieces.push_back({"screensaver_background_img_night.png", {320, 568},
                    [](Canvas& c) { sky(c, Color::fromRGB255(18, 20, 28), slateDeep()); }});
  // The goddess style lies over the night screen's sea-coloured sky: swells of light along the
  // bottom and a small moon at the top, leaving the middle clear for the clock.
  pieces.push_back({"foregin_screensaver.png", {320, 568}, [](Canvas& c) {
                      auto& context = c.context();
                      for (int band = 0; band < 4; ++band) {
                        const double top = 440 + band * 30;
                        context.beginPath();
                        context.moveTo({0, top});
                        context.curveTo({80, top - 24}, {240, top + 24}, {320, top});
                        context.lineTo({320, 568});
                        context.lineTo({0, 568});
                        context.closePath();
                        context.setFillColor(withAlpha(Color::whiteColor(), 0.05 + band * 0.02));
                        context.fillPath();
                      }
                      softGlow(c, {160, 34}, 40, withAlpha(Color::fromRGB255(220, 240, 255), 0.25));
                      c.icon("nightlight", {160, 34}, 26, withAlpha(Color::whiteColor(), 0.85));
                    }});
  pieces.push_back({"screen_saver_btn.png", {40, 40}, [](Canvas& c) {
                      plateButton(c, false);
                      c.icon("nights_stay", {20, 20}, 24, inkBright());
                    }});
  pieces.push_back({"screen_saver_btn_pressed.png", {40, 40}, [](Canvas& c) {
                      plateButton(c, true);
                      c.icon("nights_stay", {20, 20}, 24, accent());
                    }});
  pieces.push_back({"process_point.png", {10, 10}, [](Canvas& c) {
                      c.context().setFillColor(Color::whiteColor());
                      c.context().fillEllipse(Rect(2, 2, 6, 6));
                    }});
  pieces.push_back({"light_01.png", {12, 12}, [](Canvas& c) { softGlow(c, {6, 6}, 6, Color::whiteColor()); }});
  pieces.push_back({"bg_320.png", {320, 50}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, withAlpha(Color::whiteColor(), 0), withAlpha(Color::whiteColor(), 0.18));
                    }});
  pieces.push_back({"lightHeart.png", {30, 30}, [](Canvas& c) {
                      softGlow(c, {15, 15}, 15, withAlpha(Color::whiteColor(), 0.5));
                      c.icon("favorite", {15, 15}, 16, Color::whiteColor());
                    }});
  // The two looks offered in the night-screen settings, and the frame around the chosen one.
  pieces.push_back({"ScreenSaverSetting_colorful.png", {318, 84}, [](Canvas& c) {
                      auto& context = c.context();
                      context.saveState();
                      context.beginPath();
                      context.addRoundedRect(c.bounds(), kCornerRadius);
                      context.clip();
                      context.drawLinearGradient(platform::Gradient::evenlySpaced(
                                                     {Color::fromRGB255(86, 156, 224), Color::fromRGB255(150, 120, 210),
                                                      Color::fromRGB255(226, 130, 90), Color::fromRGB255(161, 227, 1)}),
                                                 {0, 0}, {318, 0});
                      context.restoreState();
                      c.label("12:30", c.bounds(), 30, withAlpha(Color::whiteColor(), 0.9), false);
                    }});
  pieces.push_back({"ScreenSaverSetting_goddess.png", {318, 84}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, Color::fromRGB255(21, 186, 205), Color::fromRGB255(0, 106, 150));
                      c.icon("nightlight", {270, 42}, 44, Color::fromRGB255(236, 246, 255));
                      c.label("12:30", Rect(0, 0, 220, 84), 30, withAlpha(Color::whiteColor(), 0.9), false);
                    }});
  pieces.push_back({"ScreenSaver_selected.png", {291, 97}, [](Canvas& c) {
                      c.outline(Rect(4, 4, 283, 89), kCornerRadius + 2, accent(), 2 * kLineWeight);
                    }});
}


// The night screen's own parts. Themed pieces are drawn in the artwork's cyan, which the colour
// themes turn to their hue; "_d" is the night look of a piece, dimmer.
const Color kNightArtCyan = Color::fromRGB255(3, 235, 245);
const Color kNightArtCyanDim = Color::fromRGB255(2, 170, 180);
const Color kNightLookInk = Color::fromRGB255(139, 167, 244);

void nightIconPair(std::vector<ArtPiece>& pieces, const std::string& name, std::string_view glyph, Size size,
                   double side, const Color& day, const Color& night) {
  for (bool dark : {false, true}) {
    const Color ink = dark ? night : day;
    const std::string glyphName(glyph);
    pieces.push_back({name + (dark ? "_d" : "") + ".png", size, [glyphName, ink, size, side](Canvas& c) {
                        c.icon(glyphName, {size.width / 2, size.height / 2}, side, ink);
                      }});
  }
}

void addNightScreenParts(std::vector<ArtPiece>& pieces) {
  nightIconPair(pieces, "screensafe_goback_btn_normal", "arrow_back", {26, 26}, 24, kNightArtCyan, kNightArtCyanDim);
  nightIconPair(pieces, "screensafe_goback_btn_touch", "arrow_back", {26, 26}, 24, withAlpha(kNightArtCyan, 0.5),
                withAlpha(kNightArtCyanDim, 0.5));
  nightIconPair(pieces, "screensafe_setting_btn_normal", "settings", {26, 26}, 24, kNightArtCyan, kNightArtCyanDim);
  nightIconPair(pieces, "screensafe_setting_btn_touch", "settings", {26, 26}, 24, withAlpha(kNightArtCyan, 0.5),
                withAlpha(kNightArtCyanDim, 0.5));
  nightIconPair(pieces, "screensafe_charge_remind_img", "flash_on", {12, 22}, 20, kNightArtCyan, kNightArtCyanDim);
  nightIconPair(pieces, "screensafe_weather", "cloud", {28, 28}, 24, kNightArtCyan, kNightArtCyanDim);
  // The next-plan symbol keeps the colours of the look; it is not themed.
  nightIconPair(pieces, "screensafe_clock_on", "alarm", {28, 28}, 24, Color::whiteColor(), kNightLookInk);
  nightIconPair(pieces, "screensafe_clock_off", "alarm_off", {28, 28}, 24, Color::whiteColor(), kNightLookInk);
  // The breathing light and its rings: white, coloured for the look when shown.
  pieces.push_back({"screensaverLight1.png", {200, 200}, [](Canvas& c) {
                      softGlow(c, {100, 100}, 100, withAlpha(Color::whiteColor(), 0.85));
                    }});
  // A ring spreads to six times this size across the clock and the charge texts, which are drawn
  // in the same colour: so it is a soft, faint band with no edge, which brightens what it passes a
  // little and never draws a line through a text.
  pieces.push_back({"screensaverLight2.png", {200, 200}, [](Canvas& c) {
                      const Color band = Color::whiteColor();
                      c.context().drawRadialGradient(
                          platform::Gradient::evenlySpaced({withAlpha(band, 0), withAlpha(band, 0.22), withAlpha(band, 0)}),
                          {100, 100}, 70, {100, 100}, 99);
                    }});
  // The theme list's swatches, one disc in each theme's text colour.
  const struct {
    const char* name;
    Color color;
  } swatches[] = {{"screensafe_color_cell_cyan", Color::fromRGB255(3, 235, 245)},
                  {"screensafe_color_cell_green", Color::fromRGB255(168, 254, 37)},
                  {"screensafe_color_cell_blue", Color::fromRGB255(24, 150, 255)},
                  {"screensafe_color_cell_orange", Color::fromRGB255(222, 120, 11)},
                  {"screensafe_color_cell_pink", Color::fromRGB255(244, 36, 138)},
                  {"screensafe_color_cell_yellow", Color::fromRGB255(255, 228, 50)},
                  {"screensafe_color_cell_red", Color::fromRGB255(252, 25, 29)}};
  for (const auto& swatch : swatches) {
    const Color color = swatch.color;
    pieces.push_back({std::string(swatch.name) + ".png", {30, 30}, [color](Canvas& c) {
                        c.badge({15, 15}, 11, color, withAlpha(Color::whiteColor(), 0.8));
                      }});
  }
}

void addMedalPieces(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"medalBackground.png", {320, 54}, [](Canvas& c) {
                      // A warm light strip: the banner's texts are dark brown.
                      c.panel(c.bounds(), 0, Color::fromRGB255(252, 232, 170), Color::fromRGB255(236, 200, 104));
                      c.hairline(53.5, 0, 320, Color::fromRGB255(196, 150, 60));
                    }});
  pieces.push_back({"medal_pop_shadow.png", {320, 3}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, withAlpha(Color::blackColor(), 0), withAlpha(Color::blackColor(), 0.35));
                    }});
  pieces.push_back({"medal_header_NewbgImage.png", {320, 60}, [](Canvas& c) {
                      // Near black: the units beside the figures are the design's grey (128), which
                      // reads at 4.5:1 only on a ground this dark.
                      c.panel(c.bounds(), 0, Color::fromRGB255(20, 21, 26), Color::fromRGB255(12, 13, 16));
                      for (double x : {106.5, 213.0}) {
                        c.context().setFillColor(hairline());
                        c.context().fillRect(Rect(x, 12, 0.5, 36));
                      }
                    }});
  pieces.push_back({"MedalHeaderBackNewImage.png", {320, 140}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, Color::fromRGB255(58, 64, 80), slate());
                      softGlow(c, {160, 40}, 120, withAlpha(amber(), 0.18));
                      // Three stars over the figures, the middle one raised: what the page collects.
                      c.icon("star", {112, 44}, 30, withAlpha(amber(), 0.55));
                      c.icon("star", {160, 36}, 44, amber());
                      c.icon("star", {208, 44}, 30, withAlpha(amber(), 0.55));
                    }});
  // The share panel lays this at 0.6 over a half-black mask, and the medal pop-up at 0.9: one
  // near-black tone, with no lighter band at the top, keeps the page behind from reading through.
  pieces.push_back({"detail_wx_bg_img.png", {9, 61}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, Color::fromRGB255(8, 9, 11), Color::fromRGB255(8, 9, 11));
                    }});
  pieces.push_back({"share_light_bg.png", {240, 240}, [](Canvas& c) {
                      softGlow(c, {120, 120}, 120, withAlpha(amber(), 0.45));
                    }});
}

// The forecast rows' icons, one for each kind of weather (the screens' icon numbers 0 to 12) and
// a question mark for a code the kinds do not cover: the same pictures as the home tip strip's and
// the night widget's, so that rain looks alike everywhere.
void addForecastDayIcons(std::vector<ArtPiece>& pieces) {
  for (int number = 0; number <= kForecastIconLast; ++number) {
    const int kind = weatherIconNumberOfForecastIcon(number);
    pieces.push_back({"weather_code_day_" + std::to_string(number) + ".png", {26, 26},
                      [kind](Canvas& c) { drawWeatherIcon(c, kind, {13, 13}, 24, inkBright()); }});
  }
  pieces.push_back({"weather_code_day_100.png", {26, 26},
                    [](Canvas& c) { drawWeatherIcon(c, 100, {13, 13}, 24, inkMuted()); }});
}

// The today row's strips, 112 × 32: a rounded band in the alert level's colour (grey for the air
// quality), a little lighter at the top, with a hairline between the text and the right part.
void addWarningStrips(std::vector<ArtPiece>& pieces) {
  const std::pair<const char*, Color> strips[] = {
      {"Warning_blue.png", Color::fromRGB255(70, 130, 200)},   {"Warning_yellow.png", Color::fromRGB255(200, 166, 30)},
      {"Warning_origin.png", Color::fromRGB255(220, 122, 36)}, {"Warning_red.png", Color::fromRGB255(196, 64, 56)},
      {"Warning_gray.png", Color::fromRGB255(96, 102, 116)},
  };
  for (const auto& [name, color] : strips) {
    pieces.push_back({name, {112, 32}, [color](Canvas& c) {
                        c.panel(c.bounds(), 5, withAlpha(color, 0.9), withAlpha(color, 0.75));
                        c.outline(c.bounds(), 5, withAlpha(Color::whiteColor(), 0.25));
                        c.context().setFillColor(withAlpha(Color::whiteColor(), 0.3));
                        c.context().fillRect(Rect(81, 6, 1, 20));
                      }});
  }
}

void addListsAndWeather(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"btn_skin_1.png", {70, 28}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, accent(), accentSoft());
                    }});
  pieces.push_back({"btn_skin_2.png", {70, 28}, [](Canvas& c) { plateButton(c, false); }});
  pieces.push_back({"skin_title_bg.png", {8, 20}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, withAlpha(slateDeep(), 0.6), withAlpha(slateDeep(), 0.85));
                    }});
  pieces.push_back({"wp_default_pic.png", {100, 100}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateRaised(), slate());
                      c.icon("image", {50, 50}, 40, inkFaint());
                    }});
  pieces.push_back({"weather_show_navigationBarBack.png", {320, 44}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, Color::fromRGB255(60, 72, 92), Color::fromRGB255(40, 46, 60));
                      c.hairline(43.5, 0, 320, hairline());
                    }});
  pieces.push_back({"weatherView_backImage.png", {320, 504},
                    [](Canvas& c) { sky(c, Color::fromRGB255(58, 72, 96), slate()); }});
  pieces.push_back({"weatherForecast_back.png", {300, 192}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius * 2, withAlpha(slateDeep(), 0.45), withAlpha(slateDeep(), 0.6));
                    }});
  pieces.push_back({"weatherForecast_updateButton_back.png", {280, 45}, [](Canvas& c) { plateButton(c, false); }});
  pieces.push_back({"weather_updateWeatherApp.png", {24, 24},
                    [](Canvas& c) { c.icon("system_update", {12, 12}, 22, inkBright()); }});
  // The air-quality dial: a ring from clean green through amber to red. The screen lays the
  // square 18 points (4 inch) or 8 of its 210 points (3.5 inch) above its content, under the
  // navigation bar, so the ring keeps clear of the square's top 25 points.
  pieces.push_back({"weather_pm_circleBack.png", {260, 260}, [](Canvas& c) {
                      auto& context = c.context();
                      const Color steps[] = {normalGreen(), Color::fromRGB255(214, 180, 40), Color::fromRGB255(226, 130, 40),
                                             overchargeRed()};
                      const double start = 2.356;  // lower left, clockwise round to the lower right
                      for (int i = 0; i < 4; ++i) {
                        context.beginPath();
                        context.addArc({130, 130}, 100, start + i * 1.178, start + (i + 1) * 1.178 - 0.04, false);
                        context.setStrokeColor(withAlpha(steps[i], 0.85));
                        context.setLineWidth(10);
                        context.setLineCap(platform::LineCap::Round);
                        context.strokePath();
                      }
                      // The inner track the travelling point rides (78.5 of the 260-point dial).
                      c.outline(Rect(51.5, 51.5, 157, 157), 78.5, withAlpha(Color::whiteColor(), 0.25));
                    }});
  pieces.push_back({"weather_pm_circle_point.png", {15, 15}, [](Canvas& c) {
                      c.badge({7.5, 7.5}, 7.5, Color::whiteColor(), slateDeep());
                    }});
  pieces.push_back({"weather_searchbar.png", {320, 44}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, Color::fromRGB255(60, 72, 92), Color::fromRGB255(48, 50, 58));
                      c.hairline(43.5, 0, 320, hairline());
                    }});
  addForecastDayIcons(pieces);
  addWarningStrips(pieces);
}

void addShareTargets(std::vector<ArtPiece>& pieces) {
  // Generic marks for the share menus: a glyph on a disc, never a service's own logo.
  const struct {
    const char* name;
    const char* glyph;
    Color disc;
  } targets[] = {{"detail_share_sina.png", "public", Color::fromRGB255(200, 70, 62)},
                 {"detail_share_wx.png", "chat", Color::fromRGB255(90, 160, 60)},
                 {"detail_share_wxf.png", "groups", Color::fromRGB255(90, 160, 60)},
                 {"weixin_pingfen.png", "star_rate", Color::fromRGB255(214, 150, 40)},
                 {"weixin_app.png", "apps", Color::fromRGB255(70, 130, 200)},
                 {"weixin_dianchi.png", "battery_charging_full", Color::fromRGB255(110, 160, 20)}};
  for (const auto& target : targets) {
    const std::string glyph = target.glyph;
    const Color disc = target.disc;
    pieces.push_back({target.name, {44, 44}, [glyph, disc](Canvas& c) {
                        c.context().setFillColor(disc);
                        c.context().fillEllipse(Rect(2, 2, 40, 40));
                        c.icon(glyph, {22, 22}, 24, Color::whiteColor());
                      }});
  }
}

// The night screen's weather widget: its icons for each kind of weather (the widget's icon numbers
// 1 to 13, a question mark for 100), the plain and the switched-off cloud, each in the day look
// and in the dimmer night look ("_d").
void addWeatherWidgetIcons(std::vector<ArtPiece>& pieces) {
  for (int number : kWeatherIconNumbers) {
    for (bool dark : {false, true}) {
      const Color ink = dark ? kNightLookInk : Color::whiteColor();
      pieces.push_back({"weather_icon_" + std::to_string(number) + (dark ? "_d" : "") + ".png", {28, 28},
                        [number, ink](Canvas& c) { drawWeatherIcon(c, number, {14, 14}, 24, ink); }});
    }
  }
  nightIconPair(pieces, "weather_normal", "cloud_queue", {28, 28}, 24, Color::whiteColor(), kNightLookInk);
  nightIconPair(pieces, "weather_disable", "cloud_off", {28, 28}, 24, kNightArtCyan, kNightArtCyanDim);
}

// The alerts: a disc in each level's colour (blue, yellow, orange, red) that the type's symbol sits
// on, the fourteen types' symbols with a general one for the rest (day and night looks), and the
// air-quality share thumbnail's plate.
void addWeatherAlertPictures(std::vector<ArtPiece>& pieces) {
  const Color levels[] = {Color::fromRGB255(70, 130, 200), Color::fromRGB255(200, 166, 30),
                          Color::fromRGB255(220, 122, 36), Color::fromRGB255(196, 64, 56)};
  for (int level = 1; level <= 4; ++level) {
    const Color color = levels[level - 1];
    pieces.push_back({"weatherAlert_level_" + std::to_string(level) + ".png", {50, 50},
                      [color](Canvas& c) { c.badge({25, 25}, 24, color, withAlpha(Color::whiteColor(), 0.6)); }});
  }
  // Typhoon, rainstorm, snowstorm, cold wave, gale, sandstorm, heat, drought, lightning, hail,
  // frost, fog, haze, icy roads.
  const char* types[] = {"cyclone",  "umbrella",    "ac_unit",  "severe_cold", "air",   "storm",  "wb_sunny",
                         "wb_twilight", "flash_on", "grain",    "snowing",     "foggy", "blur_on", "landslide"};
  for (int type = 1; type <= 14; ++type) {
    nightIconPair(pieces, "weatherAlert_" + std::to_string(type), types[type - 1], {30, 30}, 26, Color::whiteColor(),
                  kNightLookInk);
  }
  nightIconPair(pieces, "weatherAlert_100", "warning", {30, 30}, 26, Color::whiteColor(), kNightLookInk);
  pieces.push_back({"weather_pm_shareback.png", {50, 50}, [](Canvas& c) {
                      c.panel(c.bounds(), 6, Color::fromRGB255(86, 150, 110), Color::fromRGB255(58, 110, 80));
                    }});
}

}  // namespace

std::vector<ArtPiece> nightPieces() {
  std::vector<ArtPiece> pieces;
  addNightScreen(pieces);
  addNightScreenParts(pieces);
  addMedalPieces(pieces);
  addListsAndWeather(pieces);
  addWeatherWidgetIcons(pieces);
  addWeatherAlertPictures(pieces);
  addShareTargets(pieces);
  return pieces;
}

}  // namespace art
