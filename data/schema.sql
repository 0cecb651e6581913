-- The data store's tables. Every number the application computes with is REAL, so a
-- quotient such as srl/ckl is never an integer division. Dates are stored as text
-- "yyyy-MM-dd", moments as "yyyy-MM-dd HH:mm:ss.zzz", so they sort as they read.

CREATE TABLE Foodnurti (
    foodid     TEXT,
    foodname   TEXT,
    dm         TEXT,
    foodkind   TEXT,
    foodish    REAL,
    energy     REAL,
    protein    REAL,
    fat        REAL,
    carbohydra REAL,
    water      REAL,
    vita       REAL,
    vite       REAL,
    vitb1      REAL,
    vitb2      REAL,
    vitc       REAL,
    vitpp      REAL,
    ca         REAL,
    fe         REAL,
    zn         REAL,
    cu         REAL,
    mg         REAL,
    na         REAL,
    se         REAL
);
-- The diet record, the analysis and the food card all find a food by its exact name.
CREATE INDEX Foodnurti_foodname ON Foodnurti (foodname);
CREATE INDEX Foodnurti_foodkind ON Foodnurti (foodkind);
CREATE INDEX Foodnurti_foodid ON Foodnurti (foodid);

CREATE TABLE foodkind (
    foodkindid   TEXT PRIMARY KEY,
    foodkindname TEXT
);

CREATE TABLE personinf (
    name    TEXT,
    age     REAL,
    high    REAL,
    csjd    TEXT,
    hdsp    TEXT,
    yltz    REAL,
    yftz    REAL,
    rmtz    REAL,
    mcyjrq  TEXT,
    ycq     TEXT,
    yq_week INTEGER,
    yq_jd   TEXT
);

CREATE TABLE lstzpj (
    y        REAL,
    csdate   TEXT,
    week_add REAL,
    week_dj  TEXT
);

-- yyname and unit are printed by the analysis reports; the application never writes them.
CREATE TABLE lsyysfx (
    id     INTEGER PRIMARY KEY,
    yyname TEXT,
    unit   TEXT,
    srl    REAL,
    ckl    REAL,
    cz     REAL,
    dris   REAL
);

-- yyname is the slice label of the energy-split chart.
CREATE TABLE sdrn (
    id     INTEGER PRIMARY KEY,
    yyname TEXT,
    value1 REAL
);

CREATE TABLE app_pj (
    z_id     INTEGER,
    range    TEXT,
    content  TEXT,
    rg_name  TEXT,
    appraise TEXT
);

CREATE TABLE ts (
    tsid INTEGER PRIMARY KEY
);

-- The diet record's entries. cc is the meal (餐次): 1 早餐, 2 早加餐, 3 午餐, 4 午加餐,
-- 5 晚餐, 6 晚加餐; NULL for an entry written before meals were kept (未注明). zl is the
-- edible portion's raw weight in g (or ml), the food table's basis.
CREATE TABLE foodcheck (
    foodid TEXT,
    tc     INTEGER,
    swname TEXT,
    zl     REAL,
    cc     INTEGER
);
CREATE INDEX foodcheck_tc ON foodcheck (tc);

-- A named recipe's rows; cc is the meal as in foodcheck.
CREATE TABLE sps (
    spname TEXT,
    sptime TEXT,
    foodid TEXT,
    swname TEXT,
    zl     REAL,
    cc     INTEGER
);
CREATE INDEX sps_spname ON sps (spname);

-- The shared recipe library (共享食谱): recipes saved to be reused for any woman. It is a
-- shared table, so it lives in yfdb.dbz beside the foods and no client store holds it. Its
-- columns are those sps had when it was made; statements name them one by one.
CREATE TABLE sps_shared (
    spname TEXT,
    sptime TEXT,
    foodid TEXT,
    swname TEXT,
    zl     REAL,
    cc     INTEGER
);
CREATE INDEX sps_shared_spname ON sps_shared (spname);

-- The weight log of a pregnancy (体重记录): one weighing a day, in kg, with an optional
-- note. rq is the date as "yyyy-MM-dd".
CREATE TABLE tzjl (
    id INTEGER PRIMARY KEY,
    rq TEXT NOT NULL,
    tz REAL NOT NULL,
    bz TEXT
);
CREATE UNIQUE INDEX tzjl_rq ON tzjl (rq);

-- Visits (随访记录): one row per clinic visit. Dates are "yyyy-MM-dd"; an optional measure
-- is NULL when not taken. zz holds the ticked symptoms joined by "、". An open visit
-- (gb = 0) owns the working diet record (ts, foodcheck); closing it moves that record
-- with its analysis into the sf* tables below and sets gb = 1.
CREATE TABLE sfjl (
    id    INTEGER PRIMARY KEY,
    rq    TEXT NOT NULL,
    tz    REAL NOT NULL,
    ssy   REAL,
    szy   REAL,
    hb    REAL,
    kfxt  REAL,
    ogtt0 REAL,
    ogtt1 REAL,
    ogtt2 REAL,
    zz    TEXT,
    bz    TEXT,
    gxt   INTEGER NOT NULL DEFAULT 0,
    px    INTEGER NOT NULL DEFAULT 0,
    dt    INTEGER NOT NULL DEFAULT 0,
    zd    TEXT,
    nlmb  REAL,
    xcrq  TEXT,
    gb    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX sfjl_rq ON sfjl (rq);
-- A lactating mother's delivery date, asked once: one row at most.
CREATE TABLE sffm (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    rq TEXT NOT NULL
);
-- A closed visit's diet survey: its days and entries as the working record held them, and
-- the analysis as it stood when the visit closed.
CREATE TABLE sfts (
    sfid INTEGER NOT NULL,
    tsid INTEGER NOT NULL
);
CREATE INDEX sfts_sfid ON sfts (sfid);
CREATE TABLE sffoodcheck (
    sfid   INTEGER NOT NULL,
    foodid TEXT,
    tc     INTEGER,
    swname TEXT,
    zl     REAL,
    cc     INTEGER
);
CREATE INDEX sffoodcheck_sfid ON sffoodcheck (sfid);
CREATE TABLE sfyysfx (
    sfid   INTEGER NOT NULL,
    id     INTEGER NOT NULL,
    yyname TEXT,
    unit   TEXT,
    srl    REAL,
    ckl    REAL,
    cz     REAL,
    dris   REAL
);
CREATE INDEX sfyysfx_sfid ON sfyysfx (sfid);
CREATE TABLE sfsdrn (
    sfid   INTEGER NOT NULL,
    id     INTEGER NOT NULL,
    yyname TEXT,
    value1 REAL
);
CREATE INDEX sfsdrn_sfid ON sfsdrn (sfid);
-- The food-guide layers of the survey: mean grams a day, the guide's amount as printed and
-- the verdict word.
CREATE TABLE sfceng (
    sfid   INTEGER NOT NULL,
    xh     INTEGER NOT NULL,
    ceng   TEXT,
    zl     REAL,
    tjl    TEXT,
    pj     TEXT
);
CREATE INDEX sfceng_sfid ON sfceng (sfid);
