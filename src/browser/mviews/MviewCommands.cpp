/*
 * Adds the create commands to the popup from a table of object names, captions and creator
 * functions. A triggered item runs its dialog on the browser's session and schema, does nothing
 * without a session, and refreshes the tables only when the creator returns true.
 */
#include "browser/mviews/MviewCommands.h"

#include "browser/BrowserQueries.h"
#include "browser/frmSchemaBrowser.h"
#include "browser/mviews/frmMaterializedViewDetail.h"
#include "browser/mviews/frmMaterializedViewLogDetail.h"

#include <QAction>
#include <QMenu>

void AddMaterializedViewPopupCommands(TSchemaBrowserFrm *browser, QMenu *popupTable)
{
    using TCreate = bool (*)(OraSession *, const QString &, const TMessageBoxFn &, QWidget *);
    const struct
    {
        const char *Name;
        const char *Caption;
        TCreate Create;
    } items[] = {{"miCreateMaterializedView", "Create Materialized View", &CreateMaterializedView},
        {"miCreateMaterializedViewLog", "Create Materialized View Log", &CreateMaterializedViewLog}};
    popupTable->addSeparator();
    for (const auto &item : items) {
        QAction *a = popupTable->addAction(QLatin1String(item.Caption));
        a->setObjectName(QLatin1String(item.Name));
        // Captured by value, because the array is gone by the time the user clicks. With the
        // browser as context object, Qt drops the connection when the browser is destroyed.
        const TCreate create = item.Create;
        QObject::connect(a, &QAction::triggered, browser, [browser, create] {
            if (browser->Session()
                && create(browser->Session(), browser->SchemaName, browser->MessageBox(), browser))
                browser->RefreshKind(okTables);
        });
    }
}
