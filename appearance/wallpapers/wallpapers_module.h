#pragma once
// The wallpapers' module: registers the wallpaper screen with the page router, so that the page
// name "wallpaper" (Chinese interfaces, over the market) opens it.

void installWallpapersModule();
