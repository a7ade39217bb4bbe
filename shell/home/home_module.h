#pragma once
// The home status tab's start-up: its page in the page directory, and the device's reading for the
// usable-time list (`DeviceStatusPort`), taken by the guidance list's model.

void installHomeModule();
