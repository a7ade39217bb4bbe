#pragma once
// The settings screens' start-up: the settings page.

void installSettingsModule();
