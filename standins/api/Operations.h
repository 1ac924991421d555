// The families of the platform API's operations. PlatformApi's constructor adds each of them.
#pragma once

#include "standins/api/PlatformApi.h"

namespace standins {

void addAccountOperations(PlatformApi& api);
void addApplicationOperations(PlatformApi& api);
void addCaptchaOperations(PlatformApi& api);
void addCatalogueOperations(PlatformApi& api);
void addIncomeOperations(PlatformApi& api);
void addPhoneOperations(PlatformApi& api);
void addLetterOperations(PlatformApi& api);
void addPictureOperations(PlatformApi& api);
void addRoomOperations(PlatformApi& api);
void addSocialOperations(PlatformApi& api);

/// The refusal of a request that carries a slider's proof or an image code which does not hold.
std::optional<HttpReply> refuseWrongCaptcha(const ApiCall& call);
/// The settings "kits.social", with the credentials that the networks expect.
nlohmann::json socialSettings(const std::string& serverUrl);

}  // namespace standins
