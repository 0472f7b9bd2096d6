// Forward declarations and handle types of the interfaces.
#pragma once

#include "qxapi/base.h"

namespace qxapi {

struct IQuorixError;
using IQuorixErrorPtr = SmartPtr<IQuorixError>;
struct IQuorixDictionary;
using IQuorixDictionaryPtr = SmartPtr<IQuorixDictionary>;
struct ISystemSettings;
using ISystemSettingsPtr = SmartPtr<ISystemSettings>;
struct IProceduresLibrary;
using IProceduresLibraryPtr = SmartPtr<IProceduresLibrary>;
struct ILibraryManager;
using ILibraryManagerPtr = SmartPtr<ILibraryManager>;
struct IApplication;
using IApplicationPtr = SmartPtr<IApplication>;
struct IDocuments;
using IDocumentsPtr = SmartPtr<IDocuments>;
struct IQuorixDocument;
using IQuorixDocumentPtr = SmartPtr<IQuorixDocument>;
struct IQuorixDocument3D;
using IQuorixDocument3DPtr = SmartPtr<IQuorixDocument3D>;
struct IFeature;
using IFeaturePtr = SmartPtr<IFeature>;
struct IParts;
using IPartsPtr = SmartPtr<IParts>;
struct IPart;
using IPartPtr = SmartPtr<IPart>;
struct IEmbodimentsManager;
using IEmbodimentsManagerPtr = SmartPtr<IEmbodimentsManager>;
struct IColorParam;
using IColorParamPtr = SmartPtr<IColorParam>;
struct IQuorixAPIObject;
using IQuorixAPIObjectPtr = SmartPtr<IQuorixAPIObject>;
struct IModelObject;
using IModelObjectPtr = SmartPtr<IModelObject>;
struct IVertex;
using IVertexPtr = SmartPtr<IVertex>;
struct IContour3D;
using IContour3DPtr = SmartPtr<IContour3D>;
struct IModelContainer;
using IModelContainerPtr = SmartPtr<IModelContainer>;
struct IAttribute;
using IAttributePtr = SmartPtr<IAttribute>;
struct IUserDataStorage;
using IUserDataStoragePtr = SmartPtr<IUserDataStorage>;
struct IUserDataStorages;
using IUserDataStoragesPtr = SmartPtr<IUserDataStorages>;
struct IUserDataStoragesMng;
using IUserDataStoragesMngPtr = SmartPtr<IUserDataStoragesMng>;

} // namespace qxapi
