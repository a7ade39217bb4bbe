// Pictures that are one icon of the icon font in one of a few looks: plain on the bars and lists,
// on a round plate for floating buttons, on a rounded tile for the app modules, and on a coloured
// disc for the message center. Each line is one picture.

#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

enum class IconLook {
  Bright,   // light glyph, as on the bars
  Accent,   // the accent: on, selected, done
  Muted,    // off, unavailable, secondary
  Plate,    // light glyph on a round slate plate with a hairline
  Pressed,  // the plate pressed: accent glyph on a deeper plate
  Tile,     // accent glyph on a rounded tile, for app modules
  Disc,     // white glyph on a disc of the given colour
};

struct IconPiece {
  const char* name;
  double width;
  double height;
  const char* glyph;
  IconLook look;
  Color disc = Color::clearColor();
};

Color glyphColor(IconLook look) {
  switch (look) {
    case IconLook::Accent:
    case IconLook::Pressed:
    case IconLook::Tile:
      return accent();
    case IconLook::Muted:
      return inkMuted();
    case IconLook::Disc:
      return Color::whiteColor();
    default:
      return inkBright();
  }
}

void drawIconPiece(Canvas& c, const IconPiece& piece) {
  const double side = std::min(piece.width, piece.height);
  const Point center{piece.width / 2, piece.height / 2};
  const Rect square(center.x - side / 2 + 1, center.y - side / 2 + 1, side - 2, side - 2);
  double glyphSide = side;
  switch (piece.look) {
    case IconLook::Plate:
    case IconLook::Pressed:
      c.context().setFillColor(piece.look == IconLook::Plate ? slateRaised() : slateDeep());
      c.context().fillEllipse(square);
      c.outline(square, side / 2, piece.look == IconLook::Plate ? hairline() : accentSoft());
      glyphSide = side * 0.56;
      break;
    case IconLook::Tile:
      c.panel(square, side * 0.2, slateHigh(), slateDeep());
      c.outline(square, side * 0.2, hairline());
      glyphSide = side * 0.58;
      break;
    case IconLook::Disc:
      c.context().setFillColor(piece.disc);
      c.context().fillEllipse(square);
      glyphSide = side * 0.6;
      break;
    default:
      glyphSide = side * 0.9;
      break;
  }
  c.icon(piece.glyph, center, glyphSide, glyphColor(piece.look));
}

const IconPiece kIconPieces[] = {
    // Bar buttons.
    {"chargeplan_button_add.png", 34, 30, "add", IconLook::Bright},
    {"chargeplan_button_save.png", 34, 30, "check", IconLook::Bright},
    {"more_set_rightbar.png", 34, 30, "settings", IconLook::Bright},
    {"weather_set_rightbar.png", 44, 30, "settings", IconLook::Bright},
    {"deletemessage.png", 34, 30, "delete_sweep", IconLook::Bright},
    {"weather_details_share.png", 34, 30, "share", IconLook::Bright},
    {"help_info_close_btn.png", 30, 30, "close", IconLook::Bright},
    // The night screen and charge plans.
    {"sound_on.png", 30, 30, "volume_up", IconLook::Bright},
    {"sound_off.png", 30, 30, "volume_off", IconLook::Muted},
    {"messageCenter.png", 28, 28, "mail_outline", IconLook::Bright},
    {"cg_white_bell.png", 27, 27, "notifications", IconLook::Bright},
    // The power-mode switches, on and off.
    {"state_wifi_on.png", 40, 40, "wifi", IconLook::Accent},
    {"state_wifi_off.png", 40, 40, "wifi_off", IconLook::Muted},
    {"state_location_3g_on.png", 40, 40, "signal_cellular_alt", IconLook::Accent},
    {"state_location_3g_off.png", 40, 40, "signal_cellular_off", IconLook::Muted},
    {"state_location_on.png", 40, 40, "location_on", IconLook::Accent},
    {"state_location_off.png", 40, 40, "location_off", IconLook::Muted},
    {"state_location_bluetooth_on.png", 40, 40, "bluetooth", IconLook::Accent},
    {"state_location_bluetooth_off.png", 40, 40, "bluetooth_disabled", IconLook::Muted},
    {"state_light_100.png", 40, 40, "brightness_high", IconLook::Accent},
    {"state_light_50.png", 40, 40, "brightness_medium", IconLook::Accent},
    {"state_light_20.png", 40, 40, "brightness_low", IconLook::Accent},
    // Done marks.
    {"clear_tick.png", 20, 20, "check_circle", IconLook::Accent},
    {"scanOver.png", 20, 20, "task_alt", IconLook::Accent},
    {"selected.png", 24, 24, "check_circle", IconLook::Accent},
    // Message center and top tips.
    {"chargemessageicon.png", 40, 40, "battery_charging_full", IconLook::Disc, Color::fromRGB255(110, 160, 20)},
    {"freelimitedmessageicon.png", 40, 40, "card_giftcard", IconLook::Disc, Color::fromRGB255(214, 150, 40)},
    {"updateMessageicon.png", 40, 40, "system_update", IconLook::Disc, Color::fromRGB255(70, 130, 200)},
    {"alarmClockTipMessageIcon.png", 40, 40, "alarm", IconLook::Disc, Color::fromRGB255(214, 150, 40)},
    {"screenSaverTipMessageIcon.png", 40, 40, "nights_stay", IconLook::Disc, Color::fromRGB255(92, 110, 190)},
    {"weatherMessageIcon.png", 40, 40, "wb_cloudy", IconLook::Disc, Color::fromRGB255(70, 130, 200)},
    {"pushmessageicon.png", 40, 40, "campaign", IconLook::Disc, Color::fromRGB255(110, 160, 20)},
    {"powerconsumptionicon.png", 40, 40, "bolt", IconLook::Disc, Color::fromRGB255(200, 70, 62)},
    {"freememory.png", 40, 40, "memory", IconLook::Disc, Color::fromRGB255(110, 160, 20)},
    // The new-medals message's, round among the others despite its module-like name.
    {"appmodule_messageCenter.png", 40, 40, "military_tech", IconLook::Disc, Color::fromRGB255(214, 150, 40)},
    {"state_toptip_logo_keepopen.png", 30, 30, "lock_open", IconLook::Accent},
    {"state_toptip_logo_fullcharge.png", 30, 30, "battery_full", IconLook::Accent},
    {"state_toptip_logo_freelimited.png", 30, 30, "card_giftcard", IconLook::Accent},
    {"state_toptip_logo_update.png", 30, 30, "system_update", IconLook::Accent},
    {"state_toptip_logo5.png", 30, 30, "tips_and_updates", IconLook::Accent},
    // App modules.
    {"appmodule_DeviceInfo.png", 57, 57, "smartphone", IconLook::Tile},
    {"appmodule_process.png", 57, 57, "memory", IconLook::Tile},
    {"appmodule_medal.png", 57, 57, "military_tech", IconLook::Tile},
    {"appmodule_Clock.png", 57, 57, "alarm", IconLook::Tile},
    {"appmodule_helper.png", 57, 57, "menu_book", IconLook::Tile},
    {"appmodule_tianqi.png", 57, 57, "wb_sunny", IconLook::Tile},
    {"appmodule_skimbra.png", 57, 57, "public", IconLook::Tile},
    {"appmodule_cvnpro.png", 57, 57, "workspace_premium", IconLook::Tile},
    {"appmodule_Flashlight.png", 57, 57, "flashlight_on", IconLook::Tile},
    {"appmodule_facebook.png", 57, 57, "groups", IconLook::Tile},
    {"appmodule_Twitter.png", 57, 57, "forum", IconLook::Tile},
    {"appmodule_other.png", 57, 57, "apps", IconLook::Tile},
    {"appmodule_weChat.png", 57, 57, "chat", IconLook::Tile},
    // Floating buttons of the wallpaper and app detail screens.
    {"wp_back.png", 44, 44, "arrow_back", IconLook::Plate},
    {"wp_download.png", 44, 44, "download", IconLook::Plate},
    {"wp_preview.png", 44, 44, "visibility", IconLook::Plate},
    {"wp_share.png", 44, 44, "share", IconLook::Plate},
    {"wp_refresh.png", 44, 44, "refresh", IconLook::Plate},
    {"appdetail_back_button.png", 36, 36, "arrow_back", IconLook::Plate},
    {"appdetail_back_button-.png", 36, 36, "arrow_back", IconLook::Pressed},
    {"appdetail_share_button.png", 36, 36, "share", IconLook::Plate},
    {"appdetail_share_button-.png", 36, 36, "share", IconLook::Pressed},
    {"appModulePreviewViewClose.png", 30, 30, "close", IconLook::Plate},
    {"btn_close.png", 24, 24, "cancel", IconLook::Disc, Color::fromRGB255(200, 70, 62)},
    // Search.
    {"searchicon.png", 30, 34, "search", IconLook::Muted},
    {"searchBar_Clear.png", 20, 20, "cancel", IconLook::Muted},
    {"searchBar_ClearPressed.png", 20, 20, "cancel", IconLook::Bright},
    // Air quality (the weather warnings are strips, drawn with the weather screen).
    {"PollutionDegree_Excellent.png", 24, 24, "air", IconLook::Disc, Color::fromRGB255(110, 160, 20)},
    {"PollutionDegree_Mild.png", 24, 24, "air", IconLook::Disc, Color::fromRGB255(214, 180, 40)},
    {"PollutionDegree_Moderate.png", 24, 24, "air", IconLook::Disc, Color::fromRGB255(226, 130, 40)},
    {"PollutionDegree_Severe.png", 24, 24, "air", IconLook::Disc, Color::fromRGB255(200, 70, 62)},
    {"weather_dataEmpty.png", 80, 80, "cloud_off", IconLook::Muted},
    // Failed and missing pictures.
    {"albumCoverFailed.png", 57, 57, "broken_image", IconLook::Tile},
    {"market_category_failed.png", 57, 57, "broken_image", IconLook::Tile},
    {"mbAppInfoPlaceholder.png", 57, 57, "apps", IconLook::Tile},
    // The rank's stand-in while an app's icon loads, and for system apps, which have none.
    {"iconMask.png", 57, 57, "apps", IconLook::Tile},
};

// Chevrons of the lists, and masks that round off the app icons.
void addShapes(std::vector<ArtPiece>& pieces) {
  for (const char* name : {"list_cell_arrow.png", "categoryarrow.png", "tip_view_accessory.png", "accessory2.png"}) {
    pieces.push_back({name, {10, 15}, [](Canvas& c) { c.chevron({5, 7.5}, 11, 1, inkMuted(), 2 * kLineWeight); }});
  }
  pieces.push_back({"whiteArrow.png", {10, 15}, [](Canvas& c) { c.chevron({5, 7.5}, 11, 1, Color::whiteColor(), 2); }});
  pieces.push_back({"icon_roundMask.png", {57, 57}, [](Canvas& c) {
                      c.context().beginPath();
                      c.context().addRoundedRect(c.bounds(), 10);
                      c.context().setFillColor(Color::whiteColor());
                      c.context().fillPath();
                    }});
  // The icon place of a list that found nothing: an empty, outlined tile on the market's slate.
  pieces.push_back({"iconMaskEmpty.png", {57, 57}, [](Canvas& c) {
                      c.panel(c.bounds().insetBy(1, 1), 10, slateHigh(), slateRaised());
                      c.outline(c.bounds().insetBy(1, 1), 10, hairline(), 1.5);
                      c.icon("search", {28.5, 28.5}, 26, inkFaint());
                    }});
  pieces.push_back({"kAppMarketIconBackground.png", {65, 65}, [](Canvas& c) {
                      c.panel(c.bounds(), 10, slateHigh(), slateRaised());
                    }});
  pieces.push_back({"priceLine.png", {37, 1}, [](Canvas& c) { c.hairline(0.25, 0, 37, inkMuted()); }});
  pieces.push_back({"gray_line.png", {320, 1}, [](Canvas& c) { c.hairline(0.5, 0, 320, hairline()); }});
  pieces.push_back({"segmented-separator.png", {1, 30}, [](Canvas& c) {
                      c.context().setFillColor(hairline());
                      c.context().fillRect(Rect(0.25, 0, 0.5, 30));
                    }});
  pieces.push_back({"chargeplan_del.png", {29, 41}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, overchargeRed(), Color::fromRGB255(190, 62, 56));
                      c.outline(c.bounds(), kCornerRadius, Color::fromRGB255(160, 50, 45));
                    }});
  // A small red tag near the top left corner of the 37 x 33 place the mark is given: it names a
  // tile or the wallpaper button as new, leaves the picture and the title under it to be seen, and
  // keeps off the place's edges, so that it never runs into the divider beside a header button.
  pieces.push_back({"kAppMarketNewAppMark.png", {37, 33}, [](Canvas& c) {
                      const Rect tag(3, 3, 25, 11);
                      c.panel(tag, 5.5, alert(), alertDeep());
                      c.label("NEW", tag, 7, Color::whiteColor());
                    }});
  pieces.push_back({"countDownImg.png", {55, 14}, [](Canvas& c) { c.panel(c.bounds(), 7, amber(), amber()); }});
}

}  // namespace

std::vector<ArtPiece> iconPieces() {
  std::vector<ArtPiece> pieces;
  for (const IconPiece& piece : kIconPieces) {
    pieces.push_back({piece.name, {piece.width, piece.height}, [piece](Canvas& c) { drawIconPiece(c, piece); }});
  }
  pieces.push_back({"messageCenter_d.png", {28, 28}, [](Canvas& c) {
                      c.icon("mail_outline", {14, 14}, 25, Color::fromRGB255(139, 167, 244));
                    }});
  addShapes(pieces);
  return pieces;
}

}  // namespace art
