// The art generator: draws every picture described in art_pieces_*.cpp at @2x and writes it into
// the resources folder given with --out; --sheet draws them all on one contact sheet to look at. A file is rewritten only when its bytes change, so that a
// rerun leaves an unchanged checkout untouched. The build reruns it when a description changes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"

// Font libraries keep their caches for the life of the process by design; the build need not list
// them every time it draws.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz.so\nleak:libcairo.so\nleak:libglib-2.0.so\n";
}

namespace {

constexpr double kArtJpegQuality = 0.9;

std::vector<art::ArtPiece> allArtPieces() {
  std::vector<art::ArtPiece> pieces = art::barPieces();
  for (art::ArtPiece& piece : art::widgetPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::screenPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::iconPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::pagePieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::toolPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::nightPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::timeWatchPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::sweepPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::chargingPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::homePieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::marketPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::marketRootPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::marketDetailPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::appPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::modulePieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::medalPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::sharePieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::wallpaperPieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::messagePieces()) pieces.push_back(std::move(piece));
  for (art::ArtPiece& piece : art::searchPieces()) pieces.push_back(std::move(piece));
  return pieces;
}

// Draws the piece; false when it could not be written.
bool writeArtPiece(const art::ArtPiece& piece, const std::string& folder, int& rewritten) {
  platform::GraphicsContext context(piece.size, art::kScale, false);
  art::Canvas canvas(context);
  piece.draw(canvas);
  const std::string path = folder + "/" + art::fileNameFor(piece.name);
  // Photographs (the share backgrounds) are JPEG, as the code asks for them.
  std::optional<platform::Data> encoded =
      path.ends_with(".jpg") ? context.makeImage()->jpegData(kArtJpegQuality) : context.makeImage()->pngData();
  if (!encoded) return false;
  const std::string bytes(encoded->begin(), encoded->end());
  std::optional<std::string> old = platform::files::readText(path);
  if (old && *old == bytes) return true;
  ++rewritten;
  // Pictures of a resource folder ("name.bundle/...") go into it.
  platform::files::createDirectories(path.substr(0, path.rfind('/')));
  return platform::files::writeAtomically(path, bytes);
}

// Every picture on the night screen's slate, with its name under it, for a person to look at.
bool writeContactSheet(const std::vector<art::ArtPiece>& pieces, const std::string& path) {
  constexpr double kCellWidth = 170, kCellHeight = 90, kColumns = 6;
  const double rows = std::ceil(static_cast<double>(pieces.size()) / kColumns);
  platform::GraphicsContext sheet({kCellWidth * kColumns, kCellHeight * rows}, art::kScale, true);
  art::Canvas canvas(sheet);
  canvas.panel(canvas.bounds(), 0, art::slate(), art::slate());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const double x = kCellWidth * static_cast<double>(i % static_cast<std::size_t>(kColumns));
    const double y = kCellHeight * std::floor(static_cast<double>(i) / kColumns);
    const art::ArtPiece& piece = pieces[i];
    platform::GraphicsContext context(piece.size, art::kScale, false);
    art::Canvas pieceCanvas(context);
    piece.draw(pieceCanvas);
    double fit = std::min({1.0, (kCellWidth - 10) / piece.size.width, (kCellHeight - 24) / piece.size.height});
    platform::Size shown{piece.size.width * fit, piece.size.height * fit};
    sheet.drawImage(*context.makeImage(), platform::Rect(x + (kCellWidth - shown.width) / 2, y + 4, shown.width,
                                                         shown.height));
    canvas.label(piece.name, platform::Rect(x, y + kCellHeight - 18, kCellWidth, 14), 8, art::inkMuted(), false);
  }
  std::optional<platform::Data> png = sheet.makeImage()->pngData();
  return png && platform::files::writeFile(path, std::string(png->begin(), png->end()));
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  std::string sheet;
  std::string from;
  std::string fixturesFolder;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--out") folder = argv[i + 1];
    if (std::string(argv[i]) == "--fixtures-out") fixturesFolder = argv[i + 1];
    if (std::string(argv[i]) == "--sheet") sheet = argv[i + 1];
    if (std::string(argv[i]) == "--from") from = argv[i + 1];
  }
  if (folder.empty() && sheet.empty()) {
    std::fprintf(stderr, "usage: bc_artgen --out <resources folder> | --sheet <contact sheet.png> [--from <name>]\n");
    return 2;
  }
  if (!sheet.empty()) {
    try {
      std::vector<art::ArtPiece> pieces = allArtPieces();
      // --from <name>: the sheet starts at that picture, to look at the latest ones closely.
      auto first = std::find_if(pieces.begin(), pieces.end(), [&](const art::ArtPiece& p) { return p.name == from; });
      if (first != pieces.end()) pieces.erase(pieces.begin(), first);
      return writeContactSheet(pieces, sheet) ? 0 : 1;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "bc_artgen: %s\n", error.what());
      return 1;
    }
  }
  std::set<std::string> names;
  int rewritten = 0;
  try {
    for (const art::ArtPiece& piece : allArtPieces()) {
      if (!names.insert(art::fileNameFor(piece.name)).second) {
        std::fprintf(stderr, "bc_artgen: \"%s\" is described twice\n", piece.name.c_str());
        return 1;
      }
      if (!writeArtPiece(piece, folder, rewritten)) {
        std::fprintf(stderr, "bc_artgen: cannot write \"%s\" into %s\n", piece.name.c_str(), folder.c_str());
        return 1;
      }
    }
    // --fixtures-out <answers folder>: the pictures the fixture server hands out.
    std::vector<art::ArtPiece> fixtures = fixturesFolder.empty() ? std::vector<art::ArtPiece>() : art::fixturePieces();
    if (!fixturesFolder.empty()) {
      for (art::ArtPiece& piece : art::skinFixturePieces()) fixtures.push_back(std::move(piece));
      for (art::ArtPiece& piece : art::wallpaperFixturePieces()) fixtures.push_back(std::move(piece));
      for (art::ArtPiece& piece : art::marketFixturePieces()) fixtures.push_back(std::move(piece));
    }
    for (const art::ArtPiece& piece : fixtures) {
      if (!writeArtPiece(piece, fixturesFolder, rewritten)) {
        std::fprintf(stderr, "bc_artgen: cannot write \"%s\" into %s\n", piece.name.c_str(), fixturesFolder.c_str());
        return 1;
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bc_artgen: %s\n", error.what());
    return 1;
  }
  std::printf("bc_artgen: %zu pictures, %d rewritten\n", names.size(), rewritten);
  return 0;
}
