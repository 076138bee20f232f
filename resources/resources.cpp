// Puts the embedded files and the templates together into the table the layer reads.
#include "resources/resources.h"

const ResourceTable programResources = {
    artFiles, artFileCount, programMenus, programMenuCount, programDialogs, programDialogCount,
};
