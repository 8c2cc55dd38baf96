#pragma once

#include "auth/Access.h"
#include "files/FileTree.h"
#include "http/ApiRequest.h"

#include <functional>
#include <variant>

namespace devserver {

class Router;

// The file routes of one kind of root (a game server's, the host's), on one path:
// GET reads a folder or downloads a file, POST with JSON changes the tree, POST with
// application/octet-stream uploads. treeFor answers the request's rights and finds its tree.
struct FileRoutes
{
    using TreeFor = std::function<std::variant<ApiResponse, FileTree>(const ApiRequest &)>;

    static void add(Router &router, const QString &pattern, const Access &access, TreeFor treeFor);
};

} // namespace devserver
