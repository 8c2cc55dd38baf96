#pragma once

#include "http/ApiRequest.h"
#include "http/ApiResponse.h"

#include <functional>

namespace devserver {

class ChatStore;
class NoticeApi;
class NoticeStore;
class Router;
struct ChatMessageRow;

// /communication: the team and public chat and their avatars for staff, and, through
// NoticeApi, every account's notices. Administrators moderate; every staff account
// writes, replies and gives hearts.
class CommunicationApi
{
public:
    static constexpr int MaxTextLength = 500;   // UTF-16 units, of a message and of a reason

    // chatChanged is called after every change of chat data.
    CommunicationApi(ChatStore &chat, NoticeStore &noticeStore, NoticeApi &notices, std::function<void()> chatChanged);

    void addRoutes(Router &router);

    static bool mayModerate(const Account &account);
    static bool mayInteract(const Account &account);

private:
    ApiResponse read(const ApiRequest &request) const;
    ApiResponse change(const ApiRequest &request);
    ApiResponse avatar(const ApiRequest &request) const;
    ApiResponse send(const ApiRequest &request, const QString &channel);
    ApiResponse heart(const ApiRequest &request, const QString &channel);
    ApiResponse moderate(const ApiRequest &request, const QString &channel);
    void noticeReply(const ChatMessageRow &original, const Account &author, const QString &channel,
                     const QString &text);

    ChatStore &m_chat;
    NoticeStore &m_noticeStore;
    NoticeApi &m_notices;
    std::function<void()> m_chatChanged;
};

} // namespace devserver
