#pragma once
// The common query of the medal server's requests: the address followed by
// "?ver=<internal version>&lang=<language>&product=corvane&token=<push token or empty>&jb=<0 or 1>",
// every value escaped as a query component so that none can add or change a parameter.

#include <string>

std::string medalRequestWithQuery(const std::string& url);
