/*
 * Connects one URL pattern to a FileTree for reading, changing and uploading. Every handler first
 * calls treeFor, which either refuses the request or supplies the tree, and touches files only in
 * the second case. The handlers hold their own copies of treeFor and run it anew for each request,
 * so whatever it captures has to outlive the router's use of them.
 */
#include "FileRoutes.h"

#include "http/Router.h"

namespace devserver {

namespace {

// Full decoding also restores escapes that Qt's default form keeps, such as %25 for a percent
// sign. Without the parameter the path is empty.
QString pathOf(const ApiRequest &request)
{
    return request.query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
}

// The refusal of treeFor, or what use makes of the tree.
template<typename Result, typename Use>
Result withTree(const FileRoutes::TreeFor &treeFor, const ApiRequest &request, Use use)
{
    std::variant<ApiResponse, FileTree> tree = treeFor(request);
    if (ApiResponse *refusal = std::get_if<ApiResponse>(&tree))
        return *refusal;
    return use(std::get<FileTree>(tree));
}

} // namespace

void FileRoutes::add(Router &router, const QString &pattern, const Access &access, TreeFor treeFor)
{
    router.add(Method::Get, pattern, access, [treeFor](const ApiRequest &request) {
        return withTree<ApiResponse>(treeFor, request, [&request](const FileTree &tree) {
            const bool download = request.query.queryItemValue(QStringLiteral("download")) == QLatin1String("1");
            return tree.read(pathOf(request), download);
        });
    });
    // Result is itself a variant here, so a refusal by treeFor and one by upload() reach the
    // router in the same form.
    const Router::StreamIntake upload{"application/octet-stream", FileTree::MaxUploadBytes,
        [treeFor](const ApiRequest &request) {
            return withTree<std::variant<ApiResponse, BodySink>>(
                treeFor, request, [&request](const FileTree &tree) { return tree.upload(pathOf(request)); });
        }};
    router.add(Method::Post, pattern, access, [treeFor](const ApiRequest &request) {
        return withTree<ApiResponse>(treeFor, request, [&request](const FileTree &tree) {
            return tree.change(pathOf(request), request.body, QDateTime::currentDateTimeUtc());
        });
    }, upload);
}

} // namespace devserver
