#include "battery/background/background_task_manager.h"

BackgroundTaskManager& BackgroundTaskManager::sharedSingleton() {
  static BackgroundTaskManager manager;
  return manager;
}

void BackgroundTaskManager::setFetchChargingAlert() {}
