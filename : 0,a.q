{
    "children": [
    ],
    "detail": false,
    "kind": "assembly",
    "nextId": 1,
    "objects": [
    ],
    "occurrenceTables": {
    },
    "qxhost": 1,
    "storages": [
    ],
    "top": {
        "embodiments": {
            "count": 1,
            "current": 0
        },
        "marking": "",
        "name": "A",
        "partFlag": false
    }
}
