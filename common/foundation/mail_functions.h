#pragma once
// Opening the system's mail composer with an address, a subject and a body (the feedback entries of
// the settings).

#include <string_view>

// Opens "mailto:<address>?subject=<subject>&body=<body>" through the URL opener, with subject and
// body percent-escaped where a URL does not allow their characters (spaces and Chinese text among
// them). The address goes in as it is.
void OpenMailtoURL(std::string_view address, std::string_view subject, std::string_view body);
