#pragma once
// The share kit's module: installs the delegate's share services, the chat app's registration and
// share page, and fills the share ports of the charging tab, the tools, the settings, the weather
// screens, and the delegate's share port, through which the web pages and the medal list share.

void installShareModule();
