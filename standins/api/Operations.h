// The families of the platform API's operations. PlatformApi's constructor adds each of them.
#pragma once

#include "standins/api/PlatformApi.h"

namespace standins {

void addAccountOperations(PlatformApi& api);
void addCatalogueOperations(PlatformApi& api);
void addPictureOperations(PlatformApi& api);
void addRoomOperations(PlatformApi& api);

}  // namespace standins
