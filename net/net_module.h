#pragma once
// The networking layer's start-up: the removal of downloads that earlier runs left unfinished, the
// delegate's networking port (the analytics tracker, the statistics recorder, the switches, the
// version manifest and the URL table), and what the common helpers and the runtime context below it
// call of it (the jailbroken edition's download page and switch, the light update).

void installNetModule();
