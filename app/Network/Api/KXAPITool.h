// Every operation of the platform's HTTP API. Main thread.
//
// An operation takes its own arguments and then its callbacks, any of which may be left out:
//
//     KXAPITool::loadRoomInfo(roomId, {
//         .owner = this,  // a QObject or a platform::Lifetime; nothing is called once it has gone
//         .success = [this](const ApiReply& reply) { show(fromJson<KXRoomInfo>(reply.payload())); },
//         .error = [this](const ApiReply& reply) { showTip(reply.message()); },
//         .failure = [this](const RequestFailure&) { showTip("请检查网络"); },
//     });
//
// A null QString is an argument that is absent, and is left out of the request; "" is sent.
#pragma once

#include "app/Network/Api/Endpoints/Account.h"
#include "app/Network/Api/Endpoints/Browse.h"
#include "app/Network/Api/Endpoints/Dispatch.h"
#include "app/Network/Api/Endpoints/Profile.h"
#include "app/Network/Api/Endpoints/Records.h"
#include "app/Network/Api/Endpoints/Room.h"
#include "app/Network/Api/Endpoints/Session.h"
#include "app/Network/Api/Endpoints/Uploads.h"
