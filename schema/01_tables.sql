-- Tables the program reads and writes but never creates itself.
--
-- Run once on an empty database, before the program first connects. Columns that the
-- program's own upgrade adds on connect (pedido.controle, pedidoitens.PkR000002 and the like)
-- are deliberately absent here: the upgrade adds them with the types and defaults it expects.
--
-- Every statement is plain SQL separated by ";" so the whole file can be sent as one
-- multi-statement text.
--
-- The collation is spelled out because these tables are joined, concatenated and UNIONed
-- with tables the program creates without a charset (they take the database default); two
-- different utf8mb4 collations in one UNION make the server refuse the query.

-- Order header: one row per account of any type (table, comanda, counter, delivery, app).
CREATE TABLE IF NOT EXISTS `pedido` (
  `numped` bigint(20) NOT NULL AUTO_INCREMENT,
  `mesa` bigint(20) DEFAULT 0,
  `tipocomanda` char(1) DEFAULT NULL,
  `tipopedido` char(1) DEFAULT NULL,
  `dtpedido` date DEFAULT NULL,
  `hrpedido` time DEFAULT NULL,
  `HrPed` datetime DEFAULT NULL,
  `hrsaida` time DEFAULT NULL,
  `codfunc` int(11) DEFAULT 0,
  `codcli` int(11) DEFAULT 0,
  `codmoeda` int(11) DEFAULT 0,
  `codmotorista` int(11) DEFAULT 0,
  `codtaxa` int(11) DEFAULT 0,
  `codusur` int(11) DEFAULT 0,
  `usuariodig` varchar(50) DEFAULT NULL,
  -- The delivery board lists orders with status<>'F'; a null status would hide an order.
  `status` char(1) DEFAULT 'I',
  -- 'S' counts in sales, 'C' cancelled.
  `Estatistica` char(1) DEFAULT 'S',
  `faturado` char(1) DEFAULT 'N',
  `dtfatura` date DEFAULT NULL,
  `dtvenc` date DEFAULT NULL,
  -- The totals are recomputed with plain additions (vltotal+vlcomissao+TaxCouvert+VlOutras),
  -- so none of them may start out null.
  `vltotal` double DEFAULT 0,
  `vlliquido` double DEFAULT 0,
  `vldesconto` double DEFAULT 0,
  `VlOutras` double DEFAULT 0,
  `vlcomissao` double DEFAULT 0,
  `TaxGarcon` double DEFAULT 0,
  `TaxCouvert` double DEFAULT 0,
  `TaxEntrega` double DEFAULT 0,
  `TrocoPara` double DEFAULT 0,
  `VlTroco` double DEFAULT 0,
  `lote` int(11) DEFAULT 0,
  `IdAPP` bigint(20) DEFAULT 0,
  -- Sales reports only count orders without a fiscal note number.
  `numnota` int(11) DEFAULT 0,
  `obs1` text DEFAULT NULL,
  `xcliente` varchar(100) DEFAULT NULL,
  `xendereco` varchar(100) DEFAULT NULL,
  `xnumero` varchar(20) DEFAULT NULL,
  `xcomplemento` varchar(100) DEFAULT NULL,
  `xbairro` varchar(60) DEFAULT NULL,
  `xcidade` varchar(60) DEFAULT NULL,
  `xuf` char(2) DEFAULT NULL,
  `xcep` varchar(10) DEFAULT NULL,
  PRIMARY KEY (`numped`),
  KEY `idx_pedido_codcli` (`codcli`),
  KEY `idx_pedido_dtpedido` (`dtpedido`),
  KEY `idx_pedido_lote` (`lote`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Order lines, one per consumption line of r000002.
CREATE TABLE IF NOT EXISTS `pedidoitens` (
  `coditem` bigint(20) NOT NULL AUTO_INCREMENT,
  `numped` bigint(20) DEFAULT 0,
  `codprod` int(11) DEFAULT 0,
  `mesa` bigint(20) DEFAULT 0,
  `qt` double DEFAULT 0,
  `punit` double DEFAULT 0,
  `vlliq` double DEFAULT 0,
  `vlcomissao` double DEFAULT 0,
  `perComissao` double DEFAULT 0,
  `codfunc` int(11) DEFAULT 0,
  `codcli` int(11) DEFAULT 0,
  `dtpedido` date DEFAULT NULL,
  -- No insert of the program names this column, and the stock triggers only move stock for
  -- lines marked 'S': the default is what makes sold goods leave the stock.
  `Estatistica` char(1) DEFAULT 'S',
  PRIMARY KEY (`coditem`),
  KEY `idx_pedidoitens_numped` (`numped`),
  KEY `idx_pedidoitens_codprod` (`codprod`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Products. The product register also fills a set of general-purpose columns when it creates
-- a product; their defaults are the values it writes, so a row inserted elsewhere looks the same.
CREATE TABLE IF NOT EXISTS `cadprod` (
  `codprod` int(11) NOT NULL AUTO_INCREMENT,
  `descricao` varchar(100) DEFAULT NULL,
  `DescrComplementar` text DEFAULT NULL,
  `und` varchar(6) DEFAULT 'UN',
  `unidade` varchar(6) DEFAULT 'UN',
  `referencia` varchar(30) DEFAULT NULL,
  `ean13` varchar(20) DEFAULT NULL,
  `codsecao` int(11) DEFAULT 0,
  `codimpressora` int(11) DEFAULT 0,
  `pizza` char(1) DEFAULT 'N',
  -- 'S' stock-kept goods, 'N' service, 'C' made from a recipe.
  `revenda` char(1) DEFAULT 'S',
  `materiaprima` char(1) DEFAULT 'N',
  `excluido` char(1) DEFAULT 'N',
  `EnviaBalanca` char(1) DEFAULT 'N',
  `qtestoque` double DEFAULT 0,
  `estoqueminimo` double DEFAULT 0,
  `QtMinVenda` double DEFAULT 0,
  `punit` double DEFAULT 0,
  `prunit` double DEFAULT 0,
  `punitp` double DEFAULT 0,
  `punitm` double DEFAULT 0,
  `punitg` double DEFAULT 0,
  `punitgg` double DEFAULT 0,
  `punitAPP` double DEFAULT 0,
  `punitpAPP` double DEFAULT 0,
  `punitmAPP` double DEFAULT 0,
  `punitgAPP` double DEFAULT 0,
  `punitggAPP` double DEFAULT 0,
  `dtcadastro` date DEFAULT NULL,
  `CFOPVendaPDV` int(11) DEFAULT NULL,
  `CFOPVenda` int(11) DEFAULT NULL,
  `CFOPEntrada` int(11) DEFAULT NULL,
  `NomenclaturaMercosul` varchar(10) DEFAULT NULL,
  `cst` varchar(3) DEFAULT NULL,
  `cstEnt` varchar(3) DEFAULT NULL,
  `CSTIPISai` varchar(2) DEFAULT NULL,
  `CSTIPIEnt` varchar(2) DEFAULT NULL,
  `CSTPisSai` varchar(2) DEFAULT NULL,
  `CSTPisEnt` varchar(2) DEFAULT NULL,
  `CSTCofinsSai` varchar(2) DEFAULT NULL,
  `CSTCofinsEnt` varchar(2) DEFAULT NULL,
  `TributECF` varchar(10) DEFAULT NULL,
  `ImpOS` char(1) DEFAULT 'S',
  `TipoFracionamento` varchar(20) DEFAULT 'INTEIRO',
  `ProducPropria` char(1) DEFAULT 'N',
  `Calcados` char(1) DEFAULT 'N',
  `TabPreco` char(1) DEFAULT 'S',
  `CorMiudeza` char(1) DEFAULT 'M',
  `Veiculo` char(1) DEFAULT 'N',
  `acessorio` char(1) DEFAULT 'N',
  `importado` char(1) DEFAULT 'N',
  `foradelinha` char(1) DEFAULT 'N',
  `MultiploAtacado` double DEFAULT 1,
  `UnCompra` varchar(6) DEFAULT 'UN',
  `TIPO_ITEM` varchar(2) DEFAULT '00',
  `codfigura` int(11) DEFAULT 0,
  `CotrolIBAMA` char(1) DEFAULT 'N',
  `QtEmbCompra` double DEFAULT 1,
  `Situacao` varchar(20) DEFAULT 'DISPONIVEL',
  `NatReceita` varchar(3) DEFAULT '999',
  `UndMedCENFOP` varchar(2) DEFAULT '29',
  `UndMedDIEF` varchar(2) DEFAULT '08',
  `CodProdBalanca` int(11) DEFAULT 0,
  `TWnSerie` varchar(2) DEFAULT '01',
  `TWcilin` varchar(2) DEFAULT '00',
  `TWpot` varchar(2) DEFAULT '00',
  `TWcCor` varchar(2) DEFAULT '01',
  `TWxCor` varchar(20) DEFAULT 'AMARELA',
  `TWcCorDENATRAN` varchar(2) DEFAULT '01',
  `PrazoFonecEntrega` int(11) DEFAULT 15,
  `FrequenciaCompra` int(11) DEFAULT 90,
  PRIMARY KEY (`codprod`),
  KEY `idx_cadprod_ean13` (`ean13`),
  KEY `idx_cadprod_referencia` (`referencia`),
  KEY `idx_cadprod_descricao` (`descricao`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Customers, found by telephone on the delivery screen.
CREATE TABLE IF NOT EXISTS `cadcliente` (
  `codcli` int(11) NOT NULL AUTO_INCREMENT,
  `cliente` varchar(100) DEFAULT NULL,
  `endereco` varchar(100) DEFAULT NULL,
  `numero` varchar(20) DEFAULT NULL,
  `complemento` varchar(100) DEFAULT NULL,
  `bairro` varchar(60) DEFAULT NULL,
  `cidade` varchar(60) DEFAULT NULL,
  `uf` char(2) DEFAULT NULL,
  `cep` varchar(10) DEFAULT NULL,
  `codmunicipio` int(11) DEFAULT NULL,
  `pontoreferencia` varchar(150) DEFAULT NULL,
  `tel1` varchar(20) DEFAULT NULL,
  `tel2` varchar(20) DEFAULT NULL,
  `tel3` varchar(20) DEFAULT NULL,
  `cpf` varchar(20) DEFAULT NULL,
  `cnpj` varchar(20) DEFAULT NULL,
  `dtnascimento` date DEFAULT NULL,
  `DtFundacao` date DEFAULT NULL,
  `dtcadastro` date DEFAULT NULL,
  `dtultalteracao` date DEFAULT NULL,
  PRIMARY KEY (`codcli`),
  KEY `idx_cadcliente_tel1` (`tel1`),
  KEY `idx_cadcliente_tel2` (`tel2`),
  KEY `idx_cadcliente_cliente` (`cliente`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- User profiles; cadusuario.perfil holds a codperfil.
CREATE TABLE IF NOT EXISTS `cadperfil` (
  `codperfil` int(11) NOT NULL AUTO_INCREMENT,
  `perfil` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`codperfil`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Delivery fee per area: what the customer pays and the courier's share of it.
CREATE TABLE IF NOT EXISTS `cadtaxaentrega` (
  `codtaxa` int(11) NOT NULL AUTO_INCREMENT,
  `descricao` varchar(60) DEFAULT NULL,
  `valor` double DEFAULT 0,
  `VlEntregador` double DEFAULT 0,
  PRIMARY KEY (`codtaxa`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Cash supplies (change money brought into the drawer); open while DtEncerramentoCaixa is null.
CREATE TABLE IF NOT EXISTS `cadabastecimento` (
  `CodAbastecimento` int(11) NOT NULL AUTO_INCREMENT,
  `DtAbastecimento` date DEFAULT NULL,
  `HrAbastecimento` time DEFAULT NULL,
  `CodFuncOrigem` int(11) DEFAULT NULL,
  `CodFuncCaixa` int(11) DEFAULT NULL,
  `Valor` double DEFAULT 0,
  `Historico` varchar(100) DEFAULT NULL,
  `CodUsuario` int(11) DEFAULT NULL,
  `Usuario` varchar(50) DEFAULT NULL,
  `CodCaixa` int(11) DEFAULT NULL,
  `codfilial` int(11) DEFAULT NULL,
  `DtEncerramentoCaixa` date DEFAULT NULL,
  PRIMARY KEY (`CodAbastecimento`),
  KEY `idx_cadabastecimento_encerramento` (`DtEncerramentoCaixa`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Cash movements mirrored from withdrawals and supplies, one row per record.
CREATE TABLE IF NOT EXISTS `cadmovimento` (
  `CodMovimento` bigint(20) NOT NULL AUTO_INCREMENT,
  `NumDoc` int(11) DEFAULT NULL,
  `CodSangria` int(11) DEFAULT 0,
  `CodAbastecimento` int(11) DEFAULT 0,
  `Historico` varchar(100) DEFAULT NULL,
  `CodFilial` int(11) DEFAULT NULL,
  `VlLiquido` double DEFAULT 0,
  `CodMoeda` int(11) DEFAULT NULL,
  `DtOperacao` date DEFAULT NULL,
  `HrOperacao` time DEFAULT NULL,
  `CodUsur` int(11) DEFAULT NULL,
  `Usuario` varchar(50) DEFAULT NULL,
  -- 'E' money in, 'S' money out.
  `EntSai` char(1) DEFAULT NULL,
  -- 'A' supply, 'S' withdrawal.
  `Tipo` char(1) DEFAULT NULL,
  PRIMARY KEY (`CodMovimento`),
  KEY `idx_cadmovimento_sangria` (`CodSangria`),
  KEY `idx_cadmovimento_abastecimento` (`CodAbastecimento`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Who cancelled which account, and what it held.
CREATE TABLE IF NOT EXISTS `log_sistema` (
  `codlog` bigint(20) NOT NULL AUTO_INCREMENT,
  `numped` bigint(20) DEFAULT NULL,
  `log` text DEFAULT NULL,
  `data` date DEFAULT NULL,
  `hora` time DEFAULT NULL,
  PRIMARY KEY (`codlog`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Per-branch parameters; no screen edits this table.
CREATE TABLE IF NOT EXISTS `cadparametos` (
  `codfilial` int(11) NOT NULL,
  `CodCliConsumidor` int(11) DEFAULT 1,
  `contavendamerc` int(11) DEFAULT 0,
  `moedadinheiro` int(11) DEFAULT 1,
  `BaixaCHEncerramento` char(1) DEFAULT 'N',
  `BaixaCartEncerramento` char(1) DEFAULT 'N',
  PRIMARY KEY (`codfilial`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- General defaults: the thermal receipt switch and the fiscal codes a new product starts with.
CREATE TABLE IF NOT EXISTS `paramgerais` (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `ImpCaixaTermica` char(1) DEFAULT 'N',
  `cstEnt` varchar(3) DEFAULT NULL,
  `CST` varchar(3) DEFAULT NULL,
  `CSTIPIEnt` varchar(2) DEFAULT NULL,
  `CSTPisCofinsEnt` varchar(2) DEFAULT NULL,
  `CSTIPISai` varchar(2) DEFAULT NULL,
  `CSTPisCofinsSai` varchar(2) DEFAULT NULL,
  `TributECF` varchar(10) DEFAULT NULL,
  `CFOPVendaProd` int(11) DEFAULT NULL,
  `CFOPVendaPDV` int(11) DEFAULT NULL,
  `CFOPCompraProd` int(11) DEFAULT NULL,
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Product list of older installations, still joined by one consumption query.
CREATE TABLE IF NOT EXISTS `c000025` (
  `codigo` int(11) NOT NULL AUTO_INCREMENT,
  `produto` varchar(100) DEFAULT NULL,
  `unidade` varchar(6) DEFAULT NULL,
  PRIMARY KEY (`codigo`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Fiscal operation codes (CFOP); the product register offers the 5xxx sales codes.
CREATE TABLE IF NOT EXISTS `cadcfop` (
  `cfop` int(11) NOT NULL,
  `descricao` varchar(255) DEFAULT NULL,
  PRIMARY KEY (`cfop`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Mercosur goods codes (NCM).
CREATE TABLE IF NOT EXISTS `u_cadmercosul` (
  `codncm` varchar(10) NOT NULL,
  `nomencm` varchar(255) DEFAULT NULL,
  PRIMARY KEY (`codncm`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Purchase invoices; a payable looks its invoice up by number.
CREATE TABLE IF NOT EXISTS `nfentradas` (
  `codnfentrada` int(11) NOT NULL AUTO_INCREMENT,
  `numnota` int(11) DEFAULT NULL,
  `serie` varchar(3) DEFAULT NULL,
  `codfornec` bigint(20) DEFAULT NULL,
  `dtemissao` date DEFAULT NULL,
  `dtentrada` date DEFAULT NULL,
  `vltotal` double DEFAULT 0,
  PRIMARY KEY (`codnfentrada`),
  KEY `idx_nfentradas_numnota` (`numnota`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The program checks these three on every connect before it creates anything else, so a new
-- database needs them already. Same definitions the program itself uses.
CREATE TABLE IF NOT EXISTS `r000002` (
  `codigo` int(11) AUTO_INCREMENT,
  `total` double(10,2) DEFAULT 0.00,
  `cod_produto` int(11) DEFAULT 0,
  `qtde` double DEFAULT 0,
  `unitario` double DEFAULT 0,
  `cod_mesa` bigint(20) DEFAULT NULL,
  `cancelado` int(1) DEFAULT 0,
  `transf_mesa` int(11) DEFAULT 0,
  `complemento` varchar(50) DEFAULT NULL,
  `tamanho` varchar(20) DEFAULT NULL,
  `tipo` char(1) DEFAULT NULL,
  `controle` bigint(20) DEFAULT 0,
  `impresso` char(1) DEFAULT 'N',
  `codpizza` bigint(20) DEFAULT 0,
  `garcon` varchar(30) DEFAULT NULL,
  `codfunc` int(11) DEFAULT 0,
  `numped` bigint(20) DEFAULT 0,
  `origem` char(1) DEFAULT 'C',
  PRIMARY KEY (`codigo`)
) ENGINE=MyISAM  DEFAULT CHARSET=latin1;

CREATE TABLE IF NOT EXISTS `cadcomposicaoitens` (
  `codcompoId` bigint(20) AUTO_INCREMENT,
  `codprodvenda` int(11) DEFAULT NULL,
  `codproduso` int(11) DEFAULT NULL,
  `numped` bigint(20) DEFAULT NULL,
  `data` date DEFAULT NULL,
  `hora` time DEFAULT NULL,
  `numitem` bigint(20) DEFAULT NULL,
  `coditem` bigint(20) DEFAULT NULL,
  `qtde` float DEFAULT 0,
  PRIMARY KEY (`codcompoId`)
) ENGINE=MyISAM  DEFAULT CHARSET=latin1;

CREATE TABLE IF NOT EXISTS `cadparametros` (
  `CodParametros` int(11) AUTO_INCREMENT,
  `QtColunasImpressao` int(11) DEFAULT 48,
  `TamanhoFonte` int(11) DEFAULT 8,
  `CobraCovert` char(1) DEFAULT 'N',
  `CovertSeg` char(1) DEFAULT 'N',
  `CovertTer` char(1) DEFAULT 'N',
  `CovertQua` char(1) DEFAULT 'N',
  `CovertQui` char(1) DEFAULT 'N',
  `CovertSex` char(1) DEFAULT 'N',
  `CovertSab` char(1) DEFAULT 'N',
  `CovertDom` char(1) DEFAULT 'N',
  `ComissaoGarcon` double(10,2) DEFAULT 0.00,
  `PontoSagria` double(10,2) DEFAULT 0.00,
  `VlCovert` double(10,2) DEFAULT 0.00,
  `ImpressoraPadrao` int(11) DEFAULT 0,
  PRIMARY KEY (`CodParametros`)
) ENGINE=MyISAM  DEFAULT CHARSET=latin1;
