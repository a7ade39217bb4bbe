/*
 * Asks the platform's reachability object anew on each call.
 */
#include "common/foundation/cvn_network.h"

#include "platform/device/reachability.h"

bool CvnNetwork::isNetEnable() { return platform::Reachability::forInternetConnection()->isReachable(); }
