// Pictures of the battery screens (charging, history, calendar, usable-time list) and of the home
// tab and settings that the common look covers: separators, cell backgrounds, the guidance
// list's icons, the history's charge-kind marks and the calendar's grid.

#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

struct GuidanceIcon {
  const char* name;
  const char* glyph;
};

// The guidance list: a round plate (the icon) and its glyph (the content laid over it).
constexpr GuidanceIcon kGuidanceIcons[] = {
    {"function_savetime", "timer"},           {"function_savepower", "power_settings_new"},
    {"function_clear", "memory"},             {"function_charging", "battery_charging_full"},
    {"function_apps", "apps"},                {"function_medals", "military_tech"},
    {"function_newfreeapps", "card_giftcard"}, {"function_storage", "sd_storage"},
};

void addGuidanceIcons(std::vector<ArtPiece>& pieces) {
  for (const GuidanceIcon& icon : kGuidanceIcons) {
    const std::string glyph = icon.glyph;
    pieces.push_back({std::string(icon.name) + ".png", {43, 44}, [](Canvas& c) {
                        c.context().setFillColor(slateRaised());
                        c.context().fillEllipse(Rect(4.5, 5, 34, 34));
                        c.outline(Rect(4.5, 5, 34, 34), 17, hairline());
                      }});
    pieces.push_back({std::string(icon.name) + "-.png", {43, 44},
                      [glyph](Canvas& c) { c.icon(glyph, {21.5, 22}, 20, inkBright()); }});
  }
}

// One kind of charge: its battery in the history list and its ring in the calendar.
void addChargeKinds(std::vector<ArtPiece>& pieces) {
  const struct {
    const char* kind;
    Color color;
  } kinds[] = {{"blue", fullCycleBlue()}, {"green", normalGreen()}, {"red", overchargeRed()}};
  for (const auto& kind : kinds) {
    const Color color = kind.color;
    pieces.push_back({std::string("history_battery_") + kind.kind + ".png", {28, 28},
                      [color](Canvas& c) { c.icon("battery_full", {14, 14}, 28, color); }});
    pieces.push_back({std::string("history_cycle_") + kind.kind + ".png", {36, 36}, [color](Canvas& c) {
                        c.context().setFillColor(withAlpha(color, 0.18));
                        c.context().fillEllipse(Rect(1, 1, 34, 34));
                        c.outline(Rect(1, 1, 34, 34), 17, color, 2 * kLineWeight);
                      }});
  }
}

// The calendar's grid lines: seven columns of 42.5 points and six rows of the given height. The
// picture is a point taller than the six rows; the columns stop at the last row's foot, where a
// rule closes the grid.
void calendarGrid(Canvas& c, double rowHeight) {
  auto& context = c.context();
  context.setFillColor(hairline());
  const double line = kLineWeight / 2;
  const double foot = 6 * rowHeight;
  for (int column = 1; column < 7; ++column) context.fillRect(Rect(column * 42.5, 0, line, foot));
  for (int row = 1; row < 6; ++row) context.fillRect(Rect(0, row * rowHeight, c.size().width, line));
  context.fillRect(Rect(0, foot - line, c.size().width, line));
}

void addCalendarPieces(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"history_calendar_wireframe.png", {298, 244}, [](Canvas& c) { calendarGrid(c, 40.5); }});
  pieces.push_back({"history_calendar_wireframe_4s.png", {298, 199}, [](Canvas& c) { calendarGrid(c, 33); }});
  pieces.push_back({"history_calendar_cell_top.png", {8, 40}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slate(), withAlpha(slateDeep(), 1));
                    }});
  pieces.push_back({"history_calendar_cell_top_selected.png", {42, 40}, [](Canvas& c) {
                      c.panel(Rect(1, 1, 40, 38), kCornerRadius, slateHigh(), slateRaised());
                    }});
  pieces.push_back({"history_calendar_cell_today.png", {42, 40}, [](Canvas& c) {
                      c.outline(Rect(1, 1, 40, 38), kCornerRadius, accent());
                    }});
  // Under the calendar page: the white page's rounded foot, with a soft shadow below it.
  pieces.push_back({"history_calendar_bottom.png", {320, 35}, [](Canvas& c) {
                      c.panel(Rect(2, 1, 316, 33), kCornerRadius, withAlpha(slateDeep(), 0.6), withAlpha(slateDeep(), 0));
                      c.panel(Rect(0, -kCornerRadius, 320, 30 + kCornerRadius), kCornerRadius, Color::whiteColor(),
                              paper());
                    }});
  // A type button under the calendar while its tip shows.
  pieces.push_back({"history_type_button_selected.png", {107, 61}, [](Canvas& c) {
                      c.panel(Rect(3, 4, 101, 54), kCornerRadius, slateHigh(), slateRaised());
                      c.outline(Rect(3, 4, 101, 54), kCornerRadius, accentSoft());
                    }});
  pieces.push_back({"history_arrow_left.png", {30, 30}, [](Canvas& c) { c.chevron({14, 15}, 14, -1, inkBright(), 2); }});
  pieces.push_back({"history_arrow_right.png", {30, 30}, [](Canvas& c) { c.chevron({16, 15}, 14, 1, inkBright(), 2); }});
  pieces.push_back({"history_arrow.png", {12, 8}, [](Canvas& c) {
                      auto& context = c.context();
                      context.beginPath();
                      context.moveTo({0, 0});
                      context.lineTo({12, 0});
                      context.lineTo({6, 8});
                      context.closePath();
                      context.setFillColor(inkMuted());
                      context.fillPath();
                    }});
}

void addHistoryListPieces(std::vector<ArtPiece>& pieces) {
  // The day's records pop up in a panel with a pointer towards the tapped day.
  pieces.push_back({"history_detail_bg.png", {41, 21}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, slateHigh(), slateRaised());
                      c.outline(c.bounds(), kCornerRadius, hairline());
                    }});
  // The same panel drawn whole for each row count of the day list (44 points a row, 22 of margin).
  for (int rows = 1; rows <= 4; ++rows) {
    pieces.push_back({"history_detail_bg" + std::to_string(rows) + ".png", {262, 44.0 * rows + 22}, [rows](Canvas& c) {
                        c.panel(c.bounds(), kCornerRadius * 2, slateHigh(), slateRaised());
                        c.outline(c.bounds(), kCornerRadius * 2, hairline());
                        for (int line = 1; line < rows; ++line) c.hairline(2 + 44.0 * line, 14, 248, withAlpha(hairline(), 0.7));
                      }});
  }
  pieces.push_back({"history_cell_tip_bk.png", {21, 43}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, slateRaised(), slate());
                    }});
  pieces.push_back({"history_cell_arrow.png", {24, 8}, [](Canvas& c) {
                      auto& context = c.context();
                      context.beginPath();
                      context.moveTo({8, 8});
                      context.lineTo({16, 0});
                      context.lineTo({24, 8});
                      context.closePath();
                      context.setFillColor(slateRaised());
                      context.fillPath();
                    }});
  pieces.push_back({"history_cell_line.png", {4, 1}, [](Canvas& c) { c.hairline(0.5, 0, 4, hairline()); }});
  pieces.push_back({"history_cell_Lightning.png", {16, 16}, [](Canvas& c) { c.icon("bolt", {8, 8}, 16, accent()); }});
}

// The usable-time list's activity icons, named by the activity details among the resources.
void addTimeLimitIcons(std::vector<ArtPiece>& pieces) {
  const struct {
    const char* name;
    const char* glyph;
  } icons[] = {{"timelimit_music.png", "headset"},
               {"timelimit_facetime.png", "videocam"},
               {"timelimit_navigation.png", "navigation"},
               {"timelimit_internet_3g.png", "signal_cellular_alt"},
               {"timelimit_internet_wifi.png", "wifi"},
               {"timelimit_flashlight.png", "flashlight_on"},
               {"timelimit_video.png", "play_circle_outline"},
               {"timelimit_talk.png", "call"}};
  for (const auto& icon : icons) {
    const std::string glyph = icon.glyph;
    pieces.push_back({icon.name, {30, 30}, [glyph](Canvas& c) {
                        c.context().setFillColor(slateRaised());
                        c.context().fillEllipse(Rect(1, 1, 28, 28));
                        c.icon(glyph, {15, 15}, 18, inkBright());
                      }});
  }
}

void addListPieces(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"device_info_sep_line.png", {320, 1}, [](Canvas& c) { c.hairline(0.5, 0, 320, hairline()); }});
  pieces.push_back({"state_cell_separator.png", {320, 60}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slate(), slate());
                      c.hairline(59.5, 0, 320, withAlpha(hairline(), 0.6));
                    }});
  pieces.push_back({"list_cell_bg_selected.png", {320, 60}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateHigh(), slateRaised());
                      c.hairline(59.5, 0, 320, hairline());
                    }});
  pieces.push_back({"longstring.png", {1, 60}, [](Canvas& c) {
                      c.context().setFillColor(hairline());
                      c.context().fillRect(Rect(0.25, 0, 0.5, 60));
                    }});
  pieces.push_back({"chargeStageArrow.png", {7, 11}, [](Canvas& c) { c.chevron({3.5, 5.5}, 9, 1, inkMuted(), 1.5); }});
  pieces.push_back({"cell_bg_unselected.png", {8, 44}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slate(), slate());
                      c.hairline(43.5, 0, 8, withAlpha(hairline(), 0.6));
                    }});
  pieces.push_back({"cell_bg_selected.png", {8, 44}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateHigh(), slateRaised());
                      c.hairline(43.5, 0, 8, hairline());
                    }});
  pieces.push_back({"cell_bg_sort.png", {8, 44}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateDeep(), slateDeep());
                      c.hairline(43.5, 0, 8, withAlpha(hairline(), 0.6));
                    }});
  pieces.push_back({"setting_access_lock.png", {20, 20}, [](Canvas& c) { c.icon("lock", {10, 10}, 18, inkMuted()); }});
  pieces.push_back({"screensafe_color_cell_selected.png", {22, 22},
                    [](Canvas& c) { c.icon("check_circle", {11, 11}, 22, accent()); }});
  pieces.push_back({"screensafe_color_cell_unselected.png", {22, 22},
                    [](Canvas& c) { c.icon("radio_button_unchecked", {11, 11}, 22, inkFaint()); }});
  pieces.push_back({"badge_new.png", {30, 16}, [](Canvas& c) {
                      c.panel(c.bounds(), 8, alert(), alert());
                      c.label("NEW", c.bounds(), 9, Color::whiteColor());
                    }});
}

void addBarButtons(std::vector<ArtPiece>& pieces) {
  // Pressed forms of the bar button plates, stretched with caps of 10 and 15.
  for (const char* name : {"kNavigationButton1.png", "kNavigationButton_selected1.png"}) {
    pieces.push_back({name, {50, 31}, [](Canvas& c) {
                        c.panel(c.bounds(), kCornerRadius, slateDeep(), slate());
                        c.outline(c.bounds(), kCornerRadius, accentSoft());
                      }});
  }
  pieces.push_back({"charge_record_button.png", {34, 30},
                    [](Canvas& c) { c.icon("history", {17, 15}, 24, inkBright()); }});
  pieces.push_back({"charge_share_button.png", {32, 32}, [](Canvas& c) {
                      c.context().setFillColor(slateRaised());
                      c.context().fillEllipse(Rect(1, 1, 30, 30));
                      c.outline(Rect(1, 1, 30, 30), 15, hairline());
                      c.icon("share", {16, 16}, 18, inkBright());
                    }});
}

void addTopTips(std::vector<ArtPiece>& pieces) {
  // The home tab's tip rows: a round tile that widens into a pill as tall as its row (the row
  // stretches the middle), so that a row clipped to its rounded bounds shows nothing off the pill.
  pieces.push_back({"top_tip_bg.png", {49, 49}, [](Canvas& c) {
                      c.panel(c.bounds(), 24.5, withAlpha(slateRaised(), 0.92), withAlpha(slateDeep(), 0.92));
                    }});
  // Under the weather row's icon, which rolls with the row's faces: a faint disc, not a glyph of
  // its own for the rolling icons to cross.
  pieces.push_back({"top_tip_weather_1bg.png", {30, 30}, [](Canvas& c) {
                      c.context().setFillColor(withAlpha(slateDeep(), 0.45));
                      c.context().fillEllipse(Rect(1, 1, 28, 28));
                    }});
  const struct {
    const char* name;
    const char* glyph;
    bool lit;
  } icons[] = {{"top_tip_alarm_icon.png", "alarm", true},
               {"top_tip_PM_icon.png", "air", true},
               {"top_tip_safe_clock_off.png", "alarm_off", false},
               {"top_tip_weather_code_off.png", "cloud_off", false}};
  for (const auto& icon : icons) {
    const std::string glyph = icon.glyph;
    const Color color = icon.lit ? inkBright() : inkFaint();
    pieces.push_back({icon.name, {30, 30}, [glyph, color](Canvas& c) { c.icon(glyph, {15, 15}, 26, color); }});
  }
}

}  // namespace

std::vector<ArtPiece> screenPieces() {
  std::vector<ArtPiece> pieces;
  addGuidanceIcons(pieces);
  addChargeKinds(pieces);
  addCalendarPieces(pieces);
  addHistoryListPieces(pieces);
  addListPieces(pieces);
  addTimeLimitIcons(pieces);
  addBarButtons(pieces);
  addTopTips(pieces);
  return pieces;
}

}  // namespace art
